#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw {

// Plays one clip for its entity: music, a looping ambience, a sound the game restarts. Playing
// stops when the behaviour is disabled, its entity hidden or destroyed.
class AudioSource : public Behaviour {
  TW_BEHAVIOUR(AudioSource)

 public:
  static void Describe(TypeBuilder<AudioSource>& type);
  ~AudioSource() override;

  // From the beginning; a source that is playing starts over.
  void Play();
  void Stop();
  bool IsPlaying() const;

  const AudioClip* Clip() const { return _clip.Get(); }
  // A different clip stops what is playing.
  void SetClip(const AudioClip* clip);
  // By id, for buttons and animation events (the operation "SetClip"); an unknown id is logged.
  void SetClipById(const std::string& id);
  float Volume() const { return _volume; }
  // Clamped to 0..1; changes a playing sound at once.
  void SetVolume(float volume);
  bool Loop() const { return _loop; }
  // Takes effect at the next Play.
  void SetLoop(bool loop) { _loop = loop; }
  void SetPlayOnEnable(bool play) { _playOnEnable = play; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioClipRef _clip;
  bool _loop = false;
  float _volume = 1;
  bool _playOnEnable = false;
  VoiceId _voice = 0;
};

}  // namespace tw
