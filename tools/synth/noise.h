#pragma once

#include <cstdint>

namespace tw::synth {

// A small fixed-seed generator, so the same score always renders to the same bytes.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : _state(Mix(seed)) {}

  // Uniform in [-1, 1).
  double Next() { return static_cast<double>(NextBits() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }
  // Uniform in [0, 1).
  double NextUnit() { return static_cast<double>(NextBits() >> 11) / 9007199254740992.0; }

  // splitmix64: spreads nearby seeds (voice 1, voice 2, ...) far apart.
  static std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
  }

 private:
  std::uint64_t NextBits() {
    _state = Mix(_state);
    return _state;
  }

  std::uint64_t _state;
};

}  // namespace tw::synth
