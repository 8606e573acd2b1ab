/*
 * Lets an entity hold at most one voice on the current device. _voice keeps its id, with 0 for
 * none, and starting, stopping and volume changes work through it. Enabling may start the sound,
 * disabling stops it, and the destructor covers an end without a disable. The id is not cleared
 * when a clip runs out by itself, so IsPlaying has to ask the device as well.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace tw {

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
  type.Field("_clip", &AudioSource::_clip);
  type.Field("_loop", &AudioSource::_loop);
  type.Field("_volume", &AudioSource::_volume, Within{0, 1, "a volume"});
  type.Field("_playOnEnable", &AudioSource::_playOnEnable);
  type.Operation("Play", &AudioSource::Play);
  type.Operation("Stop", &AudioSource::Stop);
  type.Operation("SetVolume", &AudioSource::SetVolume);
  type.Operation("SetClip", &AudioSource::SetClipById);
  type.Operation("SetLoop", &AudioSource::SetLoop);
}

AudioSource::~AudioSource() {
  // A scene torn down without hooks (program end, a test) must not leave a voice behind.
  if (_voice != 0) Audio::Device().Stop(_voice);
}

void AudioSource::Play() {
  const std::string who = GetEntity() ? GetEntity()->Path() : std::string("?");
  if (!IsActiveAndEnabled()) {
    Log::Error("AudioSource on '" + who + "': cannot play while it is disabled or its entity is hidden");
    return;
  }
  if (!_clip) {
    Log::Error("AudioSource on '" + who + "': cannot play without a clip (set _clip)");
    return;
  }
  // Must come before the new voice is stored: overwriting _voice would lose the old id, and a
  // looping sound could no longer be stopped.
  Stop();
  _voice = Audio::Device().Play(*_clip, _loop, std::clamp(_volume, 0.0f, 1.0f));
}

void AudioSource::Stop() {
  if (_voice == 0) return;
  Audio::Device().Stop(_voice);
  _voice = 0;
}

bool AudioSource::IsPlaying() const { return _voice != 0 && Audio::Device().IsPlaying(_voice); }

void AudioSource::SetClip(const AudioClip* clip) {
  // Setting the same clip again returns early, so a playing sound goes on without a break.
  if (clip == _clip.Get()) return;
  Stop();
  _clip = AudioClipRef(clip);
}

void AudioSource::SetClipById(const std::string& id) {
  std::string error;
  const AudioClip* clip = AssetLibrary<AudioClip>::Find(id, error);
  if (!clip) {
    Log::Error("AudioSource on '" + (GetEntity() ? GetEntity()->Path() : std::string("?")) + "': SetClip: " + error);
    return;
  }
  SetClip(clip);
}

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  if (_voice != 0) Audio::Device().SetVolume(_voice, _volume);
}

void AudioSource::OnEnable() {
  if (_playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace tw
