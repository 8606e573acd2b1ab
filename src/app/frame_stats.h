#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

class SdlRenderDevice;

// --frame-stats FILE: what every frame of a window run cost, written as JSON when the run ends.
// A frame's time is the loop's work (events, the tick, the sound), without the sleep that paces
// an idle or unpaced loop; the tick's drawing (building the draw list, issuing it) and present
// (the swap) are told apart from the rest, the simulation.
class FrameStats {
 public:
  explicit FrameStats(const SdlRenderDevice& device) : _device(device) {}

  void BeginFrame();
  void EndFrame();
  // Writes the file; an error message, empty on success.
  std::string Write(const std::string& file) const;

 private:
  struct Frame {
    double seconds, simulation, drawing, present;
    int drawCalls, textureSwitches;
    bool presented;
  };
  const SdlRenderDevice& _device;
  std::vector<Frame> _frames;
  std::chrono::steady_clock::time_point _start;
  std::uint64_t _presentedBefore = 0;
  std::size_t _textureBytesMost = 0;
};

}  // namespace tw
