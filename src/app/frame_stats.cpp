/*
 * Times each frame between a BeginFrame and an EndFrame, keeps one record per frame in memory, and
 * turns the records into a single JSON object at the end. EndFrame appends the record, splitting
 * its time with the figures that the render device and RenderSystem hold for their latest work.
 * The next BeginFrame then fills in that record's period and CPU time, so the two calls must
 * alternate, starting with BeginFrame.
 */
#include "app/frame_stats.h"

#include <sys/resource.h>
#include <ctime>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/sdl/sdl_render_device.h"
#include "engine/render/render_system.h"

namespace tw {

namespace {

// Picks an actual sample by rounding the rank, without interpolating: four values at 0.5 give rank
// 1.5, rounded to 2, the third smallest. With few frames p99 equals the maximum, as for ten
// values, where 8.91 rounds to 9. Taken by value because it sorts its own copy.
double Percentile(std::vector<double> values, double fraction) {
  // Also keeps size() - 1 below from wrapping round.
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)));
  return values[std::min(at, values.size() - 1)];
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

void FrameStats::BeginFrame() {
  const auto now = std::chrono::steady_clock::now();
  const double cpu = ProcessCpuSeconds();
  // The previous frame's period ends here, so it includes a sleep made after its EndFrame: 4 ms of
  // work in a loop paced at 16.7 ms gives seconds 0.004 and a period of about 0.0167.
  if (!_frames.empty()) {
    _frames.back().period = std::chrono::duration<double>(now - _start).count();
    _frames.back().cpu = cpu - _cpuStart;
  }
  _start = now;
  _cpuStart = cpu;
  _presentedBefore = _device.FramesPresented();
}

void FrameStats::EndFrame(bool takesTaps) {
  _lastEnd = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(_lastEnd - _start).count();
  const bool presented = _device.FramesPresented() != _presentedBefore;
  if (presented && !_firstPresented) _firstPresented = _lastEnd;
  if (presented && takesTaps && !_firstTakesTaps) _firstTakesTaps = _lastEnd;
  // A frame that presented nothing gets a default cost, not the figures of an earlier one.
  const SdlRenderDevice::FrameCost cost = presented ? _device.LastFrameCost() : SdlRenderDevice::FrameCost{};
  const double drawing = RenderSystem::LastBuildSeconds() + cost.drawSeconds;
  // Simulation is what is left over, held at 0 or more: 10 ms with 3 drawing and 2 presenting
  // leaves 5. Period and CPU time run only to this moment for now, and the last frame keeps them
  // so.
  _frames.push_back({seconds, std::max(0.0, seconds - drawing - cost.presentSeconds), drawing, cost.presentSeconds,
                     cost.drawCalls, cost.textureSwitches, presented, cost.screensDrawn, seconds,
                     ProcessCpuSeconds() - _cpuStart});
  _textureBytesMost = std::max(_textureBytesMost, _device.TextureBytes());
}

std::string FrameStats::Write(const std::string& file) const {
  using nlohmann::ordered_json;
  // The summary over every frame; the frames themselves follow, for a report that wants only the
  // last stretch of a run (the heaviest wave, not the minutes of building up to it).
  const auto summary = [&](auto field) {
    std::vector<double> values;
    for (const Frame& frame : _frames) values.push_back(static_cast<double>(field(frame)));
    return ordered_json{
        {"median", Percentile(values, 0.5)}, {"p99", Percentile(values, 0.99)}, {"max", Percentile(values, 1.0)}};
  };
  std::size_t presented = 0;
  for (const Frame& frame : _frames) presented += frame.presented ? 1 : 0;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);

  ordered_json frames = ordered_json::array();
  for (const Frame& f : _frames) {
    // Each row is a bare array whose order must match "columns" below; times turn from seconds
    // into milliseconds.
    frames.push_back(
        ordered_json::array({f.seconds * 1e3, f.simulation * 1e3, f.drawing * 1e3, f.present * 1e3, f.drawCalls,
                             f.textureSwitches, f.presented ? 1 : 0, f.screensDrawn, f.period * 1e3, f.cpu * 1e3}));
  }
  // On the monotonic clock, in milliseconds, as another process reads it (Linux's CLOCK_MONOTONIC).
  const auto monotonic = [](const std::optional<std::chrono::steady_clock::time_point>& at) {
    // A time that was never set becomes JSON null.
    return at ? ordered_json(std::chrono::duration<double, std::milli>(at->time_since_epoch()).count()) : ordered_json();
  };
  const ordered_json out{{"frames", _frames.size()},
                         {"firstPresentedMonotonicMs", monotonic(_firstPresented)},
                         {"firstTakesTapsMonotonicMs", monotonic(_firstTakesTaps)},
                         {"lastFrameEndMonotonicMs", monotonic(_frames.empty() ? std::nullopt : std::optional(_lastEnd))},
                         {"presented", presented},
                         {"peakResidentKiB", usage.ru_maxrss},
                         {"textureBytesMost", _textureBytesMost},
                         {"frameMs", summary([](const Frame& f) { return f.seconds * 1e3; })},
                         {"simulationMs", summary([](const Frame& f) { return f.simulation * 1e3; })},
                         {"drawingMs", summary([](const Frame& f) { return f.drawing * 1e3; })},
                         {"presentMs", summary([](const Frame& f) { return f.present * 1e3; })},
                         {"drawCalls", summary([](const Frame& f) { return f.drawCalls; })},
                         {"textureSwitches", summary([](const Frame& f) { return f.textureSwitches; })},
                         {"screensDrawn", summary([](const Frame& f) { return f.screensDrawn; })},
                         {"columns",
                          {"frameMs", "simulationMs", "drawingMs", "presentMs", "drawCalls", "textureSwitches", "presented",
                           "screensDrawn", "periodMs", "cpuMs"}},
                         {"perFrame", frames}};
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream << out.dump() << '\n';
  // Flushing first lets a failed write of buffered text show in the stream state tested next.
  stream.flush();
  return stream ? std::string() : "cannot write '" + file + "'";
}

}  // namespace tw
