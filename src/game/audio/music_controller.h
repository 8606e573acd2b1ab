#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

// The music controller's entries by the index the level data gives them at: `_music`, `_sounds`
// and `_effects` hold one entry each, in this order. Count is how many the game plays.
enum class MusicTrack { Level, Menu, LevelPassed, LevelLost, Boss, Story, Count };
enum class InterfaceSound {
  Open,   // opening or confirming in menus
  Close,  // closing or resuming
  TowerPlacedOrRemoved,
  BaseHit,        // the base keeps more than 1 health
  BaseLastPoint,  // the base is left with exactly 1
  TripleSpeedOn,
  TowerSold,
  TowerUpgraded,
  Count
};
enum class OneShotEffect { HarpoonLaunched, FishKilled, HatchStarts, HatchLands, Count };

// What each entry is for, in a few words, as the lint lists them.
const char* WhatPlays(MusicTrack track);
const char* WhatPlays(InterfaceSound sound);
const char* WhatPlays(OneShotEffect effect);
template <class Id> constexpr int CountOf() { return static_cast<int>(Id::Count); }

// The one program-wide player of everything the game hears: the current music track (with an
// overlay that hands back to the track before it), interface sounds, one-shot effects and the
// two looping noises many towers share. Callers go through the static operations with a named id
// (or its plain index), so none of them holds a reference. The first controller survives scene
// loads; a later one destroys its own entity, handing the first the clip each of its tracks plays,
// so that a scene chooses its own music (a level its theme) with its copy of the controller.
class MusicController final : public Behaviour {
  TW_BEHAVIOUR(MusicController)

 public:
  static void Describe(TypeBuilder<MusicController>& type);

  static void PlaySound(int sound);
  static void PlaySound(InterfaceSound sound) { PlaySound(static_cast<int>(sound)); }
  static void PlayEffect(int effect);
  static void PlayEffect(OneShotEffect effect) { PlayEffect(static_cast<int>(effect)); }
  static void ChangeMusic(int _nextMusic);
  static void ChangeMusic(MusicTrack track) { ChangeMusic(static_cast<int>(track)); }
  static void OverlayMusic(int music);
  static void OverlayMusic(MusicTrack track) { OverlayMusic(static_cast<int>(track)); }
  static void EndOverlayMusic(int music);
  static void EndOverlayMusic(MusicTrack track) { EndOverlayMusic(static_cast<int>(track)); }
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

  // What the level data gave, for the lint and the tests.
  const std::vector<Ref<AudioSource>>& Music() const { return _music; }
  const std::vector<Ref<AudioSource>>& Sounds() const { return _sounds; }
  const std::vector<AudioClipRef>& Effects() const { return _effects; }
  const Ref<AudioSource>& ElectricNoise() const { return _electricNoise; }
  const Ref<AudioSource>& SolarNoise() const { return _solarNoise; }
  int CurrentMusic() const { return _currentMusic; }
  bool Overlay() const { return _overlay; }
  int ElectricNoiseCounter() const { return _electricNoiseCounter; }
  int SolarNoiseCounter() const { return _solarNoiseCounter; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;

 private:
  // The instance side of the static operations. The property setters are static, so the
  // instance's own setters carry the Int prefix like IntChangeMusic.
  void IntChangeMusic(int _nextMusic);
  void IntSetPlayMusic(bool playMusic);
  void IntSetPlaySFX(bool playSFX);
  void IntOverlayMusic(int music);
  void IntEndOverlayMusic(int music);
  void IntStartNoise(const Ref<AudioSource>& noise, int& counter);
  void IntStopNoise(const Ref<AudioSource>& noise, int& counter);
  void IntPauseSfx();
  void IntResumeSfx();
  void IntEndSfx();
  // Each track plays the clip the newer scene's controller gives it; one sounding now starts over.
  void TakeTrackClips(const MusicController& newcomer);

  // The source of a track or sound, or null (with an error line) for an index the data lacks.
  AudioSource* Track(int music) const;
  AudioSource* Sound(int sound) const;
  bool HasTrack(int music, const char* operation) const;
  void StartTrack(AudioSource* track);
  void StopTrack(AudioSource* track);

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

  // Bookkeeping, not level data: at creation the sources under this entity are not alive yet
  // (children wake after their parent), so the first track waits for this behaviour's first tick.
  bool _begun = false;
  bool _trackWaiting = false;
  // The tick each effect last started in, plus one (0: never).
  std::vector<std::uint64_t> _effectStartedAtTick;

  static Ref<MusicController> _instance;
  static bool _paused;
};

}  // namespace tw::game
