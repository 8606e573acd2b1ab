#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw {

// The last stage of the mix: raises it to the level the game is played at and keeps every sample
// under full scale without clipping. The clips are balanced quiet enough that everything the game
// plays at once sums unclipped; this stage adds the loudness a phone speaker needs. Where the
// raised mix would pass the ceiling, the gain comes down smoothly: it looks AttackSeconds ahead
// (the output is that much late), ramps down over that time so it is exactly low enough when the
// peak arrives, and recovers over ReleaseSeconds. A mix that stays under the ceiling passes
// unchanged but for the level and the delay. Stereo, interleaved; one instance per output stream.
class MasterLimiter {
 public:
  // +11.8 dB: the music, balanced at -32 dBFS RMS, plays at -20 dBFS RMS.
  static constexpr float Level = 3.9f;
  static constexpr float Ceiling = 0.891f;  // -1 dBFS
  static constexpr double AttackSeconds = 0.0015;
  static constexpr double ReleaseSeconds = 0.06;

  explicit MasterLimiter(int sampleRate, float level = Level);

  // In place: `frames` stereo frames (2 * frames samples).
  void Process(float* samples, std::size_t frames);
  void Process(std::int16_t* samples, std::size_t frames);

  float Gain() const { return _gain; }            // the reduction applied to the last frame: 1 is none
  float LeastGain() const { return _leastGain; }  // the deepest reduction so far
  std::size_t DelayFrames() const { return _lookAhead; }

 private:
  void ProcessFrame(float& left, float& right);

  float _level;
  std::size_t _lookAhead;
  double _release;  // the share of the way back to no reduction covered in one frame

  // The last _lookAhead frames, raised, waiting to leave.
  std::vector<float> _delayed;
  // The reductions wanted by the frames in the look-ahead window, as a queue of rising values
  // (frame number, reduction), so its front is the deepest.
  std::vector<std::pair<std::uint64_t, float>> _deepest;
  std::size_t _deepestFront = 0, _deepestCount = 0;
  // The held-and-released reductions of the last _lookAhead frames and their sum, averaged into
  // the gain: a ramp that is down in time for the peak.
  std::vector<float> _held;
  double _heldSum;
  float _released = 1;
  std::uint64_t _frame = 0;
  float _gain = 1, _leastGain = 1;
};

}  // namespace tw
