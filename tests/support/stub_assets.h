#pragma once

// Stand-ins for the assets the build makes, for tests that load data naming them: each is added
// to its library under its id, with only what the engine reads when nothing is drawn or played,
// and returned as the library holds it.

#include <string>
#include <vector>

#include "engine/anim/animation_set.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/sprite.h"
#include "engine/ui/font.h"

namespace tw::testing {

const Sprite* AddSprite(const std::string& id, int width = 0, int height = 0);
const AudioClip* AddClip(const std::string& id, double seconds = 0.5);
const Font* AddFont(const std::string& id);
// A set of one state with no tracks, looping unless asked otherwise, so an animator on it idles.
const AnimationSet* AddAnimationSet(const std::string& id, std::vector<AnimationParameter> parameters = {},
                                    const std::string& stateName = "Idle", bool loop = true);

}  // namespace tw::testing
