#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/audio/audio_device.h"
#include "engine/core/vec.h"

namespace tw {

// One start or stop of a voice, as a sound device reports it: the recorder of a headless run and
// the speakers of a window run report alike, so both traces read the same.
struct AudioEvent {
  enum class Kind { Start, Stop };
  Kind kind = Kind::Start;
  std::string clip;
  VoiceId voice = 0;
  bool loop = false;
  float volume = 1;
  std::optional<Vec3> position;  // one-shots played at a point
  std::string reason;            // stops: "stopped" (asked to) or "finished" (ran its length)
};

// The event for a voice as a device keeps it: any record with its clip, loop, volume and position.
template <class Voice> AudioEvent VoiceEvent(AudioEvent::Kind kind, VoiceId id, const Voice& voice, std::string reason) {
  return AudioEvent{kind, voice.clip, id, voice.loop, voice.volume, voice.position, std::move(reason)};
}

using AudioEventListener = std::function<void(const AudioEvent&)>;

}  // namespace tw
