#pragma once

#include <cstdint>

#include "engine/core/vec.h"

namespace tw {

struct AudioClip;

using VoiceId = std::uint64_t;  // 0 is never a voice

// What plays sound: SDL_mixer in a window run, a recorder in a headless run (which writes every
// start and stop to the trace and counts a clip as playing for its length in real time).
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual VoiceId Play(const AudioClip& clip, bool loop, float volume) = 0;
  // A one-shot sound made at a world point; a device may pan it by x. By default it simply plays.
  virtual VoiceId PlayAt(const AudioClip& clip, Vec3 point, float volume) {
    (void)point;
    return Play(clip, false, volume);
  }
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // Once per tick, with the tick's real seconds, so voices that ran out can end.
  virtual void Update(double realSeconds) = 0;
};

}  // namespace tw
