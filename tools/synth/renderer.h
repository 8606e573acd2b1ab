#pragma once

#include <vector>

#include "synth/score.h"

namespace tw::synth {

constexpr int SampleRate = 44100;

struct Rendering {
  int channels = 1;
  std::vector<float> samples;  // interleaved, full scale is 1
  bool loop = false;           // played round and round: its end runs on into its start

  std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
  double Seconds() const { return static_cast<double>(Frames()) / SampleRate; }
  double Peak() const;
};

// Renders a parsed score (with no errors). A looping score comes out exactly its length long, with
// the tails of its last notes and echoes wrapped round to its start, so the loop has no seam. A
// score that does not loop lasts until its last sound has died away, or exactly its `length`.
Rendering Render(const Score& score);

}  // namespace tw::synth
