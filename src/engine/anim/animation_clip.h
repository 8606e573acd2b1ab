#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/operation_argument.h"

namespace tw {

struct Sprite;

// What a track drives on its entity (or on a child of it).
enum class AnimatedProperty { Sprite, Position, Scale, Rotation, Color };
const char* AnimatedPropertyName(AnimatedProperty property);

struct AnimationKey {
  float time = 0;                  // seconds from the start of the clip
  std::array<float, 4> value{};    // position/scale: x, y(, z); rotation: degrees; colour: r, g, b, a
  const Sprite* sprite = nullptr;  // sprite tracks only
};

// Keys in time order. Sprites step (each key holds until the next); everything else is linear.
// Before the first key the first one holds, after the last the last one.
struct AnimationTrack {
  AnimatedProperty property = AnimatedProperty::Sprite;
  std::string path;    // child of the animated entity, "" for the entity itself
  int components = 0;  // how many of value[] the keys carry: 2 or 3 for vectors, 1, or 4
  std::vector<AnimationKey> keys;

  const Sprite* SpriteAt(double time) const;
  std::array<float, 4> ValueAt(double time) const;
};

struct AnimationEvent {
  float time = 0;
  std::string operation;       // called on the animated entity's behaviours by name
  OperationArgument argument;  // none, or one value
};

struct AnimationClip {
  float length = 1;  // seconds, above zero
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // in time order; equal times keep the file's order
};

// Slack for time comparisons, so a key or event that sits where a sum of frame times should land
// exactly is not missed by a rounding error.
inline constexpr double AnimationTimeSlack = 1e-5;

}  // namespace tw
