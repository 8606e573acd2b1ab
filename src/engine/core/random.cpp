#include "engine/core/random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/static_state.h"

namespace tw {

namespace {

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// SplitMix64 spreads one seed over the whole state, so that seeds 0, 1, 2 ... give unrelated
// sequences and the state is never all zeros.
constexpr std::array<std::uint64_t, 4> StateFromSeed(std::uint64_t seed) {
  std::array<std::uint64_t, 4> state{};
  for (std::uint64_t& word : state) {
    seed += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    word = z ^ (z >> 31);
  }
  return state;
}

constexpr float UnitSteps = 16777215.0f;  // 2^24 - 1: every step is exact in a float

}  // namespace

std::array<std::uint64_t, 4> Random::_state = StateFromSeed(Random::DefaultSeed);

void Random::Seed(std::uint64_t seed) { _state = StateFromSeed(seed); }

std::uint64_t Random::NextBits() {
  const std::uint64_t result = RotateLeft(_state[1] * 5, 7) * 9;
  const std::uint64_t t = _state[1] << 17;
  _state[2] ^= _state[0];
  _state[3] ^= _state[1];
  _state[1] ^= _state[2];
  _state[0] ^= _state[3];
  _state[2] ^= t;
  _state[3] = RotateLeft(_state[3], 45);
  return result;
}

// The high bits of xoshiro256** are its best ones.
std::uint32_t Random::NextBits32() { return static_cast<std::uint32_t>(NextBits() >> 32); }

float Random::UnitFromBits(std::uint32_t bits) { return static_cast<float>(bits >> 8) / UnitSteps; }

float Random::DegreesFromBits(std::uint32_t bits) {
  // Dividing by 2^24 rather than 2^24 - 1 keeps 360 itself out.
  const float degrees = static_cast<float>(static_cast<double>(bits >> 8) * (360.0 / 16777216.0));
  return std::min(degrees, std::nextafter(360.0f, 0.0f));
}

float Random::Range(float min, float max) {
  if (min == max) return min;
  return RangeFromBits(min, max, NextBits32());
}

float Random::RangeFromBits(float min, float max, std::uint32_t bits) {
  if (min > max) std::swap(min, max);
  const double u = UnitFromBits(bits);
  // Written as a blend, u = 0 gives min and u = 1 gives max exactly. In double both products
  // are exact, so only the sum rounds (the same with or without fused multiply-add), and even
  // -FLT_MAX..FLT_MAX cannot overflow. The clamp guards against rounding past an end.
  const double value = static_cast<double>(min) * (1.0 - u) + static_cast<double>(max) * u;
  return std::clamp(static_cast<float>(value), min, max);
}

int Random::RangeInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - static_cast<std::int64_t>(minInclusive));
  // Drop the top sliver of draws that would favour the low values.
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
  std::uint64_t bits = NextBits();
  while (bits >= limit) bits = NextBits();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(bits % span));
}

Vec2 Random::InsideUnitCircle() {
  // Rejection from the square needs no sin/cos; about 1.27 tries on average. The squares are
  // exact in double, so a compiler that fuses multiply-adds cannot change the verdict.
  while (true) {
    const float x = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    const double dx = x;
    const double dy = y;
    if (dx * dx + dy * dy <= 1.0) return {x, y};
  }
}

float Random::RotationDegrees() { return DegreesFromBits(NextBits32()); }

void Random::Reset() { Seed(DefaultSeed); }

TW_STATIC_RESET(Random::Reset)

}  // namespace tw
