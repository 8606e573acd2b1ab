/*
 * Looks up a track's sprite or value at a given clip time. Both lookups start from the last key at
 * or before that time; sprites hold it, while values blend linearly towards the next key.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace tw {

const char* AnimatedPropertyName(AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::Sprite: return "sprite";
    case AnimatedProperty::Position: return "position";
    case AnimatedProperty::Scale: return "scale";
    case AnimatedProperty::Rotation: return "rotation";
    case AnimatedProperty::Color: return "color";
  }
  return "?";
}

namespace {
// The index of the last key at or before `time` (0 before the first).
std::size_t KeyAtOrBefore(const std::vector<AnimationKey>& keys, double time) {
  const auto after = std::upper_bound(keys.begin(), keys.end(), time + AnimationTimeSlack,
                                      [](double t, const AnimationKey& key) { return t < key.time; });
  return after == keys.begin() ? 0 : static_cast<std::size_t>(after - keys.begin()) - 1;
}
}  // namespace

const Sprite* AnimationTrack::SpriteAt(double time) const {
  return keys.empty() ? nullptr : keys[KeyAtOrBefore(keys, time)].sprite;
}

std::array<float, 4> AnimationTrack::ValueAt(double time) const {
  if (keys.empty()) return {};
  const std::size_t i = KeyAtOrBefore(keys, time);
  // The first key is chosen even for a time before it, and the slack can choose a key just ahead
  // of the time: 0.299995 already selects a key at 0.3. In both cases the key's value is returned
  // as it is, with no blending.
  if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
  const AnimationKey& from = keys[i];
  const AnimationKey& to = keys[i + 1];
  const double span = to.time - from.time;
  const float w = span <= 0 ? 1.0f : static_cast<float>(std::clamp((time - from.time) / span, 0.0, 1.0));
  std::array<float, 4> out{};
  for (std::size_t c = 0; c < out.size(); ++c) out[c] = from.value[c] + (to.value[c] - from.value[c]) * w;
  return out;
}

}  // namespace tw
