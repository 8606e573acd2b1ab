#pragma once

namespace tw::synth {

// Attack, decay, sustain, release. Written as a function of time so that a note's level needs no
// state: decay and release fall along a curve that reaches their target exactly, without a click.
class Envelope {
 public:
  Envelope(double attack, double decay, double sustain, double release)
      : _attack(attack), _decay(decay), _sustain(sustain), _release(release) {}

  // Level 0..1 at `t` seconds after the note began, for a note held `gate` seconds.
  double Level(double t, double gate) const;
  double Release() const { return _release; }

 private:
  double Held(double t) const;

  double _attack, _decay, _sustain, _release;
};

}  // namespace tw::synth
