#pragma once

#include "engine/audio/audio_device.h"
#include "engine/core/vec.h"

namespace tw {

struct AudioClip;

// The program's sound output. Nothing plays until a backend installs a device: until then a silent
// device takes every call. The frame loop calls Update once per tick, after the scene's tick,
// with the tick's real seconds (Time::UnscaledDelta()), so a sound lasts its length whatever the
// time scale.
class Audio {
 public:
  // The device stays owned by the caller, who removes it (SetDevice(nullptr)) before it goes.
  static void SetDevice(AudioDevice* device) { _device = device; }
  static AudioDevice& Device();

  // Plays a clip once, as made at a point of the world; the volume is clamped to 0..1.
  static VoiceId PlayClipAtPoint(const AudioClip& clip, Vec3 point, float volume = 1);

  static void Update(double realSeconds) { Device().Update(realSeconds); }

  static void Reset() { _device = nullptr; }

 private:
  static AudioDevice* _device;
};

}  // namespace tw
