/*
 * Adds echoes to interleaved audio in place, giving each channel its own delay line; the buffer
 * keeps its length, so repeats past its end are dropped.
 */
#include "synth/echo.h"

#include <algorithm>
#include <cmath>

namespace tw::synth {

void ApplyEcho(std::vector<float>& samples, int channels, const Echo& echo, double sampleRate) {
  if (echo.seconds <= 0 || echo.mix <= 0) return;
  // 0.25 s at 48000 Hz is 12000 frames. At least one, so the line is never empty.
  const std::size_t delay = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(echo.seconds * sampleRate)));
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  constexpr double damping = 0.35;  // one-pole low-pass in the loop
  for (int c = 0; c < channels; ++c) {
    std::vector<double> line(delay, 0.0);
    std::size_t at = 0;
    double smoothed = 0;
    for (std::size_t f = 0; f < frames; ++f) {
      float& sample = samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      // Read before the slot is overwritten: it holds what was stored `delay` frames ago, or the
      // initial silence.
      const double delayed = line[at];
      smoothed += (delayed - smoothed) * (1.0 - damping);
      line[at] = sample + echo.feedback * smoothed;
      sample = static_cast<float>(sample + echo.mix * delayed);
      at = at + 1 == delay ? 0 : at + 1;
    }
  }
}

}  // namespace tw::synth
