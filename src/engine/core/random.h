#pragma once

#include <array>
#include <cstdint>

#include "engine/core/vec.h"

namespace tw {

// The game's one source of chance. A run is reproducible from its seed alone, on every
// platform: the generator is xoshiro256** and every conversion from bits to a value is our own
// plain arithmetic (the standard distributions differ between library vendors, and sin/cos
// differ between libm builds, so neither is used here).
class Random {
 public:
  // A run without --seed is the same run as --seed 1.
  static constexpr std::uint64_t DefaultSeed = 1;

  static void Seed(std::uint64_t seed);

  // Uniform in the closed interval [min, max]; both ends can come out. min > max is swapped;
  // min == max returns it without drawing.
  static float Range(float min, float max);
  // Uniform in [minInclusive, maxExclusive); an empty range (maxExclusive <= minInclusive)
  // returns minInclusive without drawing.
  static int RangeInt(int minInclusive, int maxExclusive);
  // Uniform over the disc of radius 1, boundary included.
  static Vec2 InsideUnitCircle();
  // Uniform angle in [0, 360).
  static float RotationDegrees();

  // The next 64 raw bits, for callers that need their own conversion.
  static std::uint64_t NextBits();

  // The conversions, exposed so their extremes can be checked directly.
  // Maps the top 24 bits onto 2^24 evenly spaced floats from 0 to 1, both included.
  static float UnitFromBits(std::uint32_t bits);
  // What Range makes of one draw: bits 0 gives min, all ones gives max.
  static float RangeFromBits(float min, float max, std::uint32_t bits);
  // Maps the top 24 bits onto [0, 360): 0 reaches 0, all ones stays below 360.
  static float DegreesFromBits(std::uint32_t bits);

  static void Reset();

 private:
  static std::uint32_t NextBits32();

  static std::array<std::uint64_t, 4> _state;
};

}  // namespace tw
