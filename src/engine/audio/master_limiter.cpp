#include "engine/audio/master_limiter.h"

#include <algorithm>
#include <cmath>

namespace tw {

MasterLimiter::MasterLimiter(int sampleRate, float level)
    : _level(level),
      _lookAhead(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(AttackSeconds * sampleRate)))),
      _release(1 - std::exp(-1.0 / (ReleaseSeconds * sampleRate))),
      _delayed(2 * _lookAhead, 0.0f),
      _deepest(_lookAhead + 1),
      _held(_lookAhead, 1.0f),
      _heldSum(static_cast<double>(_lookAhead)) {}

void MasterLimiter::ProcessFrame(float& left, float& right) {
  const float raisedLeft = left * _level, raisedRight = right * _level;
  const float peak = std::max(std::fabs(raisedLeft), std::fabs(raisedRight));
  const float wanted = peak > Ceiling ? Ceiling / peak : 1.0f;

  // The deepest reduction any frame in the window (this one and the _lookAhead before it) wants.
  const std::size_t capacity = _deepest.size();
  while (_deepestCount > 0 && _deepest[(_deepestFront + _deepestCount - 1) % capacity].second >= wanted) --_deepestCount;
  _deepest[(_deepestFront + _deepestCount) % capacity] = {_frame, wanted};
  ++_deepestCount;
  while (_deepest[_deepestFront].first + _lookAhead < _frame) {
    _deepestFront = (_deepestFront + 1) % capacity;
    --_deepestCount;
  }
  const float held = _deepest[_deepestFront].second;

  // Down at once, back up slowly; never above what the window wants, so the average below is
  // never above what the frame leaving now wants.
  _released = held < _released ? held : _released + static_cast<float>((held - _released) * _release);
  if (_released > 1.0f - 1e-6f) _released = 1.0f;
  const std::size_t slot = _frame % _lookAhead;
  _heldSum += static_cast<double>(_released) - _held[slot];
  _held[slot] = _released;
  _gain = static_cast<float>(_heldSum / static_cast<double>(_lookAhead));
  _leastGain = std::min(_leastGain, _gain);

  left = _delayed[2 * slot] * _gain;
  right = _delayed[2 * slot + 1] * _gain;
  _delayed[2 * slot] = raisedLeft;
  _delayed[2 * slot + 1] = raisedRight;
  ++_frame;
}

void MasterLimiter::Process(float* samples, std::size_t frames) {
  for (std::size_t f = 0; f < frames; ++f) ProcessFrame(samples[2 * f], samples[2 * f + 1]);
}

void MasterLimiter::Process(std::int16_t* samples, std::size_t frames) {
  for (std::size_t f = 0; f < frames; ++f) {
    float left = static_cast<float>(samples[2 * f]) / 32768.0f;
    float right = static_cast<float>(samples[2 * f + 1]) / 32768.0f;
    ProcessFrame(left, right);
    // Under the ceiling already; the clamp only guards the conversion.
    samples[2 * f] = static_cast<std::int16_t>(std::clamp(std::lround(left * 32768.0f), -32768L, 32767L));
    samples[2 * f + 1] = static_cast<std::int16_t>(std::clamp(std::lround(right * 32768.0f), -32768L, 32767L));
  }
}

}  // namespace tw
