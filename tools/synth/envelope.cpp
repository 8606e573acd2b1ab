#include "synth/envelope.h"

#include <cmath>

namespace tw::synth {

namespace {
// Falls from 1 at x = 0 to exactly 0 at x = 1, fast first, like a struck string.
double Fall(double x) {
  constexpr double k = 5.0;
  static const double floor = std::exp(-k);
  return (std::exp(-k * x) - floor) / (1.0 - floor);
}
}  // namespace

double Envelope::Held(double t) const {
  if (t < _attack) return t / _attack;
  t -= _attack;
  if (_decay <= 0 || t >= _decay) return _sustain;
  return _sustain + (1.0 - _sustain) * Fall(t / _decay);
}

double Envelope::Level(double t, double gate) const {
  if (t < 0) return 0;
  if (t < gate) return Held(t);
  const double released = t - gate;
  if (released >= _release) return 0;
  return Held(gate) * Fall(released / _release);
}

}  // namespace tw::synth
