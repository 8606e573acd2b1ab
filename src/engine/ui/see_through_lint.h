#pragma once

#include "engine/data/data_error.h"

namespace tw {

class Template;

// One error for each image that lets presses through (`_blocksPresses` false) while it lies over
// a button drawn beneath it: the player sees the image, and the press would reach a button they
// cannot see. Every element of the file counts, shown or not, since behaviours show and hide
// them; an image inside its own button is the button's face and is left alone.
void LintSeeThroughOverlays(const Template& prototype, bool isScene, DataErrors& errors);

}  // namespace tw
