#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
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
  // `takesTaps`: some shown button of the scene would take a tap now.
  void EndFrame(bool takesTaps);
  // Whether a frame presented so far took a tap (the caller need not ask again).
  bool TookTaps() const { return _firstTakesTaps.has_value(); }
  // Writes the file; an error message, empty on success.
  std::string Write(const std::string& file) const;

 private:
  struct Frame {
    double seconds, simulation, drawing, present;
    int drawCalls, textureSwitches;
    bool presented;
    double screensDrawn;
    // From this frame's start to the next one's (the last: to its end): the wall-clock time and the
    // CPU time of the whole process, every thread (the GL driver's among them).
    double period = 0, cpu = 0;
  };
  const SdlRenderDevice& _device;
  std::vector<Frame> _frames;
  std::chrono::steady_clock::time_point _start;
  double _cpuStart = 0;
  // The end of the first frame presented, of the first presented in which a button took a tap,
  // and of the last frame: the start-up and the quit, measured against the process's start.
  std::optional<std::chrono::steady_clock::time_point> _firstPresented, _firstTakesTaps;
  std::chrono::steady_clock::time_point _lastEnd;
  std::uint64_t _presentedBefore = 0;
  std::size_t _textureBytesMost = 0;
};

}  // namespace tw
