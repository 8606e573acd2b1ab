/*
 * Tune turns cutoff and resonance into coefficients, and Process applies them per sample while two
 * states carry the signal's history between calls. Until Tune runs the gains are zero, so a
 * lowpass or bandpass stays silent.
 */
#include "synth/state_variable_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tw::synth {

void StateVariableFilter::Tune(double cutoffHz, double resonance, double sampleRate) {
  // The tangent below grows without bound towards half the sample rate; at 48000 the ceiling is
  // 23520 Hz.
  const double cutoff = std::clamp(cutoffHz, 10.0, 0.49 * sampleRate);
  const double g = std::tan(std::numbers::pi * cutoff / sampleRate);
  _k = 1.0 / resonance;
  _a1 = 1.0 / (1.0 + g * (g + _k));
  _a2 = g * _a1;
  _a3 = g * _a2;
}

double StateVariableFilter::Process(double in) {
  if (_kind == FilterKind::None) return in;
  const double v3 = in - _ic2;
  const double v1 = _a1 * _ic1 + _a2 * v3;
  const double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
  _ic1 = 2.0 * v1 - _ic1;
  _ic2 = 2.0 * v2 - _ic2;
  switch (_kind) {
    case FilterKind::Lowpass: return v2;
    case FilterKind::Highpass: return in - _k * v1 - v2;
    case FilterKind::Bandpass: return _k * v1;  // unity gain at the centre
    case FilterKind::None: break;
  }
  return in;
}

}  // namespace tw::synth
