#pragma once

namespace tw {

class Scene;

// Whether some shown button of the scene would take a tap at its centre now: the first frame in
// which this holds is the first a player can use (start-up is measured to it).
bool SomeButtonTakesTaps(Scene& scene);

}  // namespace tw
