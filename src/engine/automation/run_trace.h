#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_event.h"

namespace tw {

class TraceWriter;

// What every run puts in its trace, in a window or headless: log lines, scene loads, and the
// sounds that start and stop, each stamped with the game time and tick. While it lives it is the
// log's sink and hears every scene load. For `expect log` it remembers only which of the texts it
// was told to watch for some line has contained, so a run of hours holds no more than at its start.
class RunTrace {
 public:
  // With a null writer nothing is written, but the log lines are still kept.
  explicit RunTrace(TraceWriter* writer);
  ~RunTrace();
  RunTrace(const RunTrace&) = delete;
  RunTrace& operator=(const RunTrace&) = delete;

  void Write(std::string_view kind, const nlohmann::ordered_json& fields);
  // What a sound device reports to: writes to this trace while it lives, nothing after.
  AudioEventListener AudioListener();

  // The texts `expect log` will ask about; lines before this call are not looked at.
  void WatchLogFor(const std::vector<std::string>& texts);
  // Whether some log line since WatchLogFor contained this watched text.
  bool LogContained(std::string_view text) const;

 private:
  struct State {
    TraceWriter* writer = nullptr;
    std::map<std::string, bool, std::less<>> watched;  // text -> seen in some line
    void Write(std::string_view kind, const nlohmann::ordered_json& fields);
  };
  // Shared so that the scene listener (which the application keeps for good) and the audio
  // listener can tell this trace is gone.
  std::shared_ptr<State> _state;
};

}  // namespace tw
