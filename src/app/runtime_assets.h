#pragma once

#include <filesystem>

namespace tw {

// Reads the lists the build wrote under `assetDir` (sound clips, sprite sheets, fonts) into the
// asset libraries. What is broken is logged and left out: a scene that names it says so, and the
// rest of the game still plays. Before any scene or lint reads an asset id.
void LoadRuntimeAssets(const std::filesystem::path& assetDir);

}  // namespace tw
