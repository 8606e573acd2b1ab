#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

// The one program-wide player of everything the game hears: the current music track (with an
// overlay that hands back to the track before it), interface sounds, one-shot effects and the
// two looping noises many towers share. Callers go through the static operations with a plain
// index, so none of them holds a reference. The first controller survives scene loads; a later
// one destroys its own entity.
//
// Tracks: 0 level, 1 menu, 2 level passed, 3 level lost, 4 boss (overlay), 5 story (overlay).
// Sounds: 0 open/confirm, 1 close/resume, 2 tower placed or removed, 3 base hit, 4 base left
// with 1, 5 triple speed on, 6 tower sold, 7 tower upgraded.
// Effects: 0 harpoon launched, 1 fish killed, 2 hatch starts, 3 hatch lands.
class MusicController final : public Behaviour {
  TW_BEHAVIOUR(MusicController)

 public:
  static constexpr int MinMusic = 6;
  static constexpr int MinSounds = 8;
  static constexpr int MinEffects = 4;

  static void Describe(TypeBuilder<MusicController>& type);

  static void PlaySound(int sound);
  static void PlayEffect(int effect);
  static void ChangeMusic(int _nextMusic);
  static void OverlayMusic(int music);
  static void EndOverlayMusic(int music);
  static void StartElectric();
  static void StopElectric();
  static void StartSolar();
  static void StopSolar();
  static void PauseSfx();
  static void ResumeSfx();
  static void EndSfx();

  // True only while a controller exists and that choice is on; writes without one are ignored.
  static bool PlayMusic();
  static void SetPlayMusic(bool playMusic);
  static bool PlaySFX();
  static void SetPlaySFX(bool playSFX);

  static MusicController* Instance() { return _instance.Get(); }
  static bool Paused() { return _paused; }
  static void Reset();

 protected:
  void OnCreate() override;

 private:
  void IntChangeMusic(int _nextMusic);
  void IntSetPlayMusic(bool playMusic);
  void IntSetPlaySFX(bool playSFX);
  void IntOverlayMusic(int music);
  void IntEndOverlayMusic(int music);
  void IntEndSfx();
  AudioSource* Track(int music) const;

  std::vector<Ref<AudioSource>> _music;
  std::vector<Ref<AudioSource>> _sounds;
  std::vector<AudioClipRef> _effects;
  Ref<AudioSource> _electricNoise;
  int _electricNoiseCounter = 0;
  Ref<AudioSource> _solarNoise;
  int _solarNoiseCounter = 0;
  int _currentMusic = 0;
  int _storedMusic = 0;
  bool _overlay = false;
  bool _playMusic = false;
  bool _playSFX = false;

  static Ref<MusicController> _instance;
  static bool _paused;
};

}  // namespace tw::game
