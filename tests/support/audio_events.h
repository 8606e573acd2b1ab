#pragma once

#include <sstream>
#include <string>

#include "engine/audio/recording_audio_device.h"

namespace tw::testing {

// "start sfx/ding #1", "stop sfx/ding #1 finished": what a test cares about of each event.
inline std::string Describe(const AudioEvent& event) {
  std::ostringstream out;
  out << (event.kind == AudioEvent::Kind::Start ? "start " : "stop ") << event.clip << " #" << event.voice;
  if (event.kind == AudioEvent::Kind::Stop) out << " " << event.reason;
  return out.str();
}

}  // namespace tw::testing
