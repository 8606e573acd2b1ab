/*
 * Hands sound calls to the installed device, or to a silent one while none is installed, so
 * callers of Device() need no null check.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/core/static_state.h"

namespace tw {

AudioDevice* Audio::_device = nullptr;

TW_STATIC_RESET(Audio::Reset)

namespace {
// Takes every call and plays nothing: a program without a sound device.
class SilentAudioDevice final : public AudioDevice {
 public:
  // Id 0 means no voice, so an AudioSource that gets it has nothing to stop later.
  VoiceId Play(const AudioClip&, bool, float) override { return 0; }
  void Stop(VoiceId) override {}
  bool IsPlaying(VoiceId) const override { return false; }
  void SetVolume(VoiceId, float) override {}
  void Update(double) override {}
};
}  // namespace

AudioDevice& Audio::Device() {
  static SilentAudioDevice silent;
  return _device ? *_device : silent;
}

VoiceId Audio::PlayClipAtPoint(const AudioClip& clip, Vec3 point, float volume) {
  return Device().PlayAt(clip, point, std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace tw
