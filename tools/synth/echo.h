#pragma once

#include <vector>

#include "synth/score.h"

namespace tw::synth {

// A feedback delay whose repeats lose a little treble each time round, like a sound across water.
// `samples` is interleaved with `channels` channels.
void ApplyEcho(std::vector<float>& samples, int channels, const Echo& echo, double sampleRate);

}  // namespace tw::synth
