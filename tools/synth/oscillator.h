#pragma once

#include <cstdint>

#include "synth/noise.h"
#include "synth/score.h"

namespace tw::synth {

// One band-limited oscillator (polyBLEP edges for square and saw, so high notes do not alias).
class Oscillator {
 public:
  Oscillator(Wave wave, double startPhase, std::uint64_t noiseSeed) : _wave(wave), _phase(startPhase), _noise(noiseSeed) {}

  // The next sample; `step` is the frequency over the sample rate.
  double Next(double step);

 private:
  Wave _wave;
  double _phase;
  Noise _noise;
};

}  // namespace tw::synth
