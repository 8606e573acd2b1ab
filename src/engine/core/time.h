#pragma once

#include <cstdint>

namespace tw {

// Game time is real time times the time scale. A tick's real duration is capped so that a
// stall (a debugger, a phone call) does not teleport the fish across the map.
class Time {
 public:
  static constexpr double FixedStep = 0.02;  // seconds of game time
  static constexpr double MaxTickRealSeconds = 0.1;

  static float Scale() { return _scale; }
  static void SetScale(float scale);

  static float Delta() { return static_cast<float>(_delta); }                  // game seconds of this tick
  static float UnscaledDelta() { return static_cast<float>(_unscaledDelta); }  // real seconds of this tick
  static double Clock() { return _clock; }                                     // game seconds since the program started
  static double RealClock() { return _realClock; }                             // real seconds since the program started
  static std::uint64_t TickNumber() { return _tick; }
  static std::uint64_t FixedStepCount() { return _fixedSteps; }

  // Called by the frame loop once at the start of every tick.
  static void BeginTick(double realSeconds);

  static void Reset();

 private:
  static float _scale;
  static double _delta;
  static double _unscaledDelta;
  static double _clock;
  static double _realClock;
  static double _fixedAccumulator;
  static std::uint64_t _tick;
  static std::uint64_t _fixedSteps;
};

}  // namespace tw
