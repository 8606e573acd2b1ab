#pragma once

namespace tw {

// Registers every behaviour type the engine itself provides (trigger areas, camera, ...).
// Safe to call more than once.
void RegisterEngineTypes();

}  // namespace tw
