#pragma once

#include "synth/score.h"

namespace tw::synth {

// A two-pole state-variable filter (the trapezoidal form, which stays stable while its cutoff moves).
class StateVariableFilter {
 public:
  explicit StateVariableFilter(FilterKind kind) : _kind(kind) {}

  void Tune(double cutoffHz, double resonance, double sampleRate);
  double Process(double in);

 private:
  FilterKind _kind;
  double _k = 1.414, _a1 = 0, _a2 = 0, _a3 = 0;
  double _ic1 = 0, _ic2 = 0;
};

}  // namespace tw::synth
