/*
 * Turns a running phase into one sample of the chosen wave per call, smoothing the jumps of square
 * and saw.
 */
#include "synth/oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tw::synth {

namespace {
// Smooths the jump of a naive wave at phase 0 over one sample each side.
double PolyBlep(double phase, double step) {
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - step) {
    const double t = (phase - 1.0) / step;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

double Oscillator::Next(double step) {
  // Capped below half a turn, so PolyBlep's two zones, each a step wide, cannot overlap.
  step = std::min(step, 0.45);
  double out = 0;
  switch (_wave) {
    case Wave::Sine: out = std::sin(2.0 * std::numbers::pi * _phase); break;
    case Wave::Square: {
      out = _phase < 0.5 ? 1.0 : -1.0;
      out += PolyBlep(_phase, step);
      // The square falls at phase 0.5; shifting by half a turn brings that edge to 0, where
      // PolyBlep looks.
      out -= PolyBlep(std::fmod(_phase + 0.5, 1.0), step);
      break;
    }
    case Wave::Saw: out = 2.0 * _phase - 1.0 - PolyBlep(_phase, step); break;
    case Wave::Triangle: out = 1.0 - 4.0 * std::fabs(_phase - 0.5); break;
    case Wave::Noise: out = _noise.Next(); break;
  }
  _phase += step;
  if (_phase >= 1.0) _phase -= std::floor(_phase);
  return out;
}

}  // namespace tw::synth
