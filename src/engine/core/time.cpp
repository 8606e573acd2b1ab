/*
 * Advances the game and real clocks once a tick and counts the fixed steps that fall due in game
 * time.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/static_state.h"

namespace tw {

float Time::_scale = 1.0f;
double Time::_delta = 0;
double Time::_unscaledDelta = 0;
double Time::_clock = 0;
double Time::_realClock = 0;
double Time::_fixedAccumulator = 0;
std::uint64_t Time::_tick = 0;
std::uint64_t Time::_fixedSteps = 0;

// A negative scale becomes 0, which stops game time while the real clock runs on.
void Time::SetScale(float scale) { _scale = std::max(0.0f, scale); }

void Time::BeginTick(double realSeconds) {
  // Round-off in the accumulator must not drop a step that is due: 50 ticks of 0.02 s
  // are 50 fixed steps, not 49.
  constexpr double epsilon = 1e-9;
  // Capped before scaling: 0.5 s at scale 2 gives 0.1 s real and 0.2 s game time.
  _unscaledDelta = std::clamp(realSeconds, 0.0, MaxTickRealSeconds);
  _delta = _unscaledDelta * _scale;
  _clock += _delta;
  _realClock += _unscaledDelta;
  ++_tick;
  _fixedAccumulator += _delta;
  const double steps = std::floor((_fixedAccumulator + epsilon) / FixedStep);
  if (steps > 0) {
    _fixedSteps += static_cast<std::uint64_t>(steps);
    // The remainder carries over: 0.05 s gives two steps and leaves 0.01 s. A step granted by
    // epsilon could leave it just below zero, hence the max.
    _fixedAccumulator = std::max(0.0, _fixedAccumulator - steps * FixedStep);
  }
}

void Time::Reset() {
  _scale = 1.0f;
  _delta = _unscaledDelta = _clock = _realClock = _fixedAccumulator = 0;
  _tick = _fixedSteps = 0;
}

TW_STATIC_RESET(Time::Reset)

}  // namespace tw
