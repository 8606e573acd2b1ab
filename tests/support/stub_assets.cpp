/*
 * Builds bare assets in memory and moves each into the AssetLibrary of its type. The id is used
 * twice, as the library's key and inside the asset, and the pointer handed back is the one the
 * library returns, so callers own nothing.
 */
#include "support/stub_assets.h"

#include <memory>

#include "engine/core/asset_library.h"

namespace tw::testing {

const Sprite* AddSprite(const std::string& id, int width, int height) {
  auto sprite = std::make_unique<Sprite>();
  sprite->id = id;
  sprite->width = width;
  sprite->height = height;
  return AssetLibrary<Sprite>::Add(id, std::move(sprite));
}

const AudioClip* AddClip(const std::string& id, double seconds) {
  auto clip = std::make_unique<AudioClip>();
  clip->id = id;
  // Only a name is made up here: the id "splash" gives "splash.wav", and no such file is written.
  clip->file = id + ".wav";
  clip->seconds = seconds;
  return AssetLibrary<AudioClip>::Add(id, std::move(clip));
}

const Font* AddFont(const std::string& id) {
  auto font = std::make_unique<Font>();
  font->id = id;
  return AssetLibrary<Font>::Add(id, std::move(font));
}

const AnimationSet* AddAnimationSet(const std::string& id, std::vector<AnimationParameter> parameters,
                                    const std::string& stateName, bool loop) {
  auto set = std::make_unique<AnimationSet>();
  set->id = id;
  set->parameters = std::move(parameters);
  AnimationState state;
  state.name = stateName;
  state.clip.loop = loop;
  // The state is copied into the set, so its name and loop flag have to be filled in before this.
  set->states.push_back(state);
  return AssetLibrary<AnimationSet>::Add(id, std::move(set));
}

}  // namespace tw::testing
