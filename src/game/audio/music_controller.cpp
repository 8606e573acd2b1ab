/*
 * Plays the music, interface sounds, effects and two looping noises through a single controller
 * that is kept across scene changes. Static operations find that controller and mostly hand over
 * to its Int methods. The current track is remembered even while music is off, so switching music
 * on starts the right one. Each noise counts its open requests and sounds while there are some,
 * unless effects are off or paused. The two on/off choices are written to the settings store when
 * they change.
 */
#include "game/audio/music_controller.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/settings/settings_store.h"

namespace tw::game {

Ref<MusicController> MusicController::_instance;
// Belongs to the program rather than the instance, so a pause asked for while there is no
// controller still holds for noises requested later.
bool MusicController::_paused = false;

TW_STATIC_RESET(MusicController::Reset)

namespace {
constexpr const char* PlayMusicKey = "PlayMusic";
constexpr const char* PlaySfxKey = "PlaySFX";

// A null source is accepted because Track and Sound return one for a bad index, and a reference
// may find nothing.
void StartSource(AudioSource* source) {
  if (source) source->Play();
}
void StopSource(AudioSource* source) {
  if (source) source->Stop();
}
}  // namespace

const char* WhatPlays(MusicTrack track) {
  switch (track) {
    case MusicTrack::Level: return "level";
    case MusicTrack::Menu: return "menu";
    case MusicTrack::LevelPassed: return "level passed";
    case MusicTrack::LevelLost: return "level lost";
    case MusicTrack::Boss: return "boss";
    case MusicTrack::Story: return "story";
    case MusicTrack::Count: break;
  }
  // Reached for Count, the value the audio lint passes for entries past the named ones.
  return "an extra entry";
}

const char* WhatPlays(InterfaceSound sound) {
  switch (sound) {
    case InterfaceSound::Open: return "open";
    case InterfaceSound::Close: return "close";
    case InterfaceSound::TowerPlacedOrRemoved: return "tower placed or removed";
    case InterfaceSound::BaseHit: return "base hit";
    case InterfaceSound::BaseLastPoint: return "base left with 1";
    case InterfaceSound::TripleSpeedOn: return "triple speed on";
    case InterfaceSound::TowerSold: return "tower sold";
    case InterfaceSound::TowerUpgraded: return "tower upgraded";
    case InterfaceSound::Count: break;
  }
  return "an extra entry";
}

const char* WhatPlays(OneShotEffect effect) {
  switch (effect) {
    case OneShotEffect::HarpoonLaunched: return "harpoon launched";
    case OneShotEffect::FishKilled: return "fish killed";
    case OneShotEffect::HatchStarts: return "hatch starts";
    case OneShotEffect::HatchLands: return "hatch lands";
    case OneShotEffect::Count: break;
  }
  return "an extra entry";
}

void MusicController::Describe(TypeBuilder<MusicController>& type) {
  type.Field("_music", &MusicController::_music);
  type.Field("_sounds", &MusicController::_sounds);
  type.Field("_effects", &MusicController::_effects);
  type.Field("_electricNoise", &MusicController::_electricNoise);
  type.StateField("_electricNoiseCounter", &MusicController::_electricNoiseCounter);
  type.Field("_solarNoise", &MusicController::_solarNoise);
  type.StateField("_solarNoiseCounter", &MusicController::_solarNoiseCounter);
  type.StateField("_currentMusic", &MusicController::_currentMusic);
  type.StateField("_storedMusic", &MusicController::_storedMusic);
  type.StateField("_overlay", &MusicController::_overlay);
  type.StateField("_playMusic", &MusicController::_playMusic);
  type.StateField("_playSFX", &MusicController::_playSFX);
}

// Only the statics are put back here; counters, choices and the current track go with their
// instance.
void MusicController::Reset() {
  _instance = nullptr;
  _paused = false;
}

void MusicController::OnCreate() {
  // The instance is set before the choices are applied below, because the static setters reach the
  // controller through it. The entity is marked persistent only for the controller that stays.
  if (!_instance) {
    _instance = this;
    GetEntity()->MarkPersistent();
  } else {
    // The first controller stays, and its track plays on through the scene change, unless the
    // new scene gives that track a clip of its own.
    _instance->TakeTrackClips(*this);
    GetEntity()->Destroy();
  }
  // For a discarded newcomer this re-applies the stored choices to the first one: normally a no-op.
  SetPlayMusic(SettingsStore::GetInt(PlayMusicKey, 1) == 1);
  // A choice never stored reads as 1, which is on; any number other than 1 reads as off.
  SetPlaySFX(SettingsStore::GetInt(PlaySfxKey, 1) == 1);
}

// From here on StartTrack plays at once instead of waiting for a source that is not active yet.
void MusicController::OnStart() { _begun = true; }

// The first track waits for the first tick rather than the start: a scene's own start (the main
// menu picks its track there) has had its say by then, so only the track it chose is heard.
void MusicController::OnTick() {
  // The track is looked up now, so it is the latest choice that starts. StartTrack clears the
  // waiting flag, and with _begun set it cannot raise it again, so this happens once.
  if (_trackWaiting) StartTrack(Track(_currentMusic));
}

// --- Static operations: silent without a controller ----------------------------------------------

void MusicController::PlaySound(int sound) {
  // A sound asked for while effects are off is dropped, not kept for later.
  MusicController* controller = Instance();
  if (!controller || !controller->_playSFX) return;
  StartSource(controller->Sound(sound));
}

void MusicController::PlayEffect(int effect) {
  MusicController* controller = Instance();
  if (!controller || !controller->_playSFX) return;
  const auto& effects = controller->_effects;
  if (effect < 0 || effect >= static_cast<int>(effects.size())) {
    Log::Error("MusicController: PlayEffect(" + std::to_string(effect) + "): no such effect; the level data gives " +
               std::to_string(effects.size()) + " (_effects)");
    return;
  }
  // Copies of one effect started in one tick would begin on the same sample and add up to one
  // louder sound: a hatch's blast killing five fish would clip. The first stands for them all.
  auto& startedAt = controller->_effectStartedAtTick;
  // The marks hold the tick number plus one, which leaves 0 to mean never started. On tick 0 the
  // mark becomes 1; with the bare number, the first effect of tick 0 would match the initial 0 and
  // be swallowed. Resizing to an unchanged size keeps the marks.
  startedAt.resize(effects.size(), 0);
  std::uint64_t& started = startedAt[static_cast<std::size_t>(effect)];
  if (started == Time::TickNumber() + 1) return;
  started = Time::TickNumber() + 1;
  if (const AudioClip* clip = effects[static_cast<std::size_t>(effect)].Get()) Audio::PlayClipAtPoint(*clip, {0, 0, 0});
}

void MusicController::ChangeMusic(int _nextMusic) {
  MusicController* controller = Instance();
  // IntChangeMusic makes the same checks, but they are needed here before the overlay flag is
  // cleared. Asking for the track that is already playing as an overlay must leave the overlay in
  // force, so that ending it still brings the earlier track back.
  if (!controller || _nextMusic == controller->_currentMusic || !controller->HasTrack(_nextMusic, "ChangeMusic")) return;
  // A plain change replaces the overlay too: if it stayed in force, a later overlay would keep
  // the stale track to return to (the level's music after closing the story page in the menu).
  controller->_overlay = false;
  controller->IntChangeMusic(_nextMusic);
}

void MusicController::OverlayMusic(int music) {
  if (MusicController* controller = Instance()) controller->IntOverlayMusic(music);
}

void MusicController::EndOverlayMusic(int music) {
  if (MusicController* controller = Instance()) controller->IntEndOverlayMusic(music);
}

void MusicController::StartElectric() {
  if (MusicController* c = Instance()) c->IntStartNoise(c->_electricNoise, c->_electricNoiseCounter);
}

void MusicController::StopElectric() {
  if (MusicController* c = Instance()) c->IntStopNoise(c->_electricNoise, c->_electricNoiseCounter);
}

void MusicController::StartSolar() {
  if (MusicController* c = Instance()) c->IntStartNoise(c->_solarNoise, c->_solarNoiseCounter);
}

void MusicController::StopSolar() {
  if (MusicController* c = Instance()) c->IntStopNoise(c->_solarNoise, c->_solarNoiseCounter);
}

void MusicController::PauseSfx() {
  // Set outside the instance check, so the pause is remembered even when there is nothing to
  // silence.
  _paused = true;
  if (MusicController* controller = Instance()) controller->IntPauseSfx();
}

void MusicController::ResumeSfx() {
  _paused = false;
  if (MusicController* controller = Instance()) controller->IntResumeSfx();
}

// Unlike a resume, this forgets the open requests: a noise sounds again only after a new start.
void MusicController::EndSfx() {
  _paused = false;
  if (MusicController* controller = Instance()) controller->IntEndSfx();
}

bool MusicController::PlayMusic() {
  const MusicController* controller = Instance();
  return controller && controller->_playMusic;
}

void MusicController::SetPlayMusic(bool playMusic) {
  if (MusicController* controller = Instance()) controller->IntSetPlayMusic(playMusic);
}

bool MusicController::PlaySFX() {
  const MusicController* controller = Instance();
  return controller && controller->_playSFX;
}

void MusicController::SetPlaySFX(bool playSFX) {
  if (MusicController* controller = Instance()) controller->IntSetPlaySFX(playSFX);
}

// --- The instance side ------------------------------------------------------------------------

void MusicController::IntChangeMusic(int _nextMusic) {
  // Choosing the current track again must not restart it.
  if (_nextMusic == _currentMusic || !HasTrack(_nextMusic, "ChangeMusic")) return;
  if (_playMusic) {
    // The old track is stopped while _currentMusic still names it, so the assignment has to come
    // last. With music off, only the number changes.
    StopTrack(Track(_currentMusic));
    StartTrack(Track(_nextMusic));
  }
  _currentMusic = _nextMusic;
}

void MusicController::IntOverlayMusic(int music) {
  if (!HasTrack(music, "OverlayMusic")) return;
  // Only the first overlay stores the track to return to. Level, then boss, then story keeps the
  // level track stored; ending boss is then ignored because story is current, and ending story
  // brings the level track back. Storing again on the second overlay would return to boss instead.
  if (!_overlay) {
    _overlay = true;
    _storedMusic = _currentMusic;
  }
  IntChangeMusic(music);
}

void MusicController::IntEndOverlayMusic(int music) {
  // Ending an overlay that has been replaced, or that a plain change already cleared, does
  // nothing.
  if (!_overlay || music != _currentMusic) return;
  _overlay = false;
  IntChangeMusic(_storedMusic);
}

void MusicController::IntSetPlayMusic(bool playMusic) {
  // Applying the same choice again neither restarts the track nor writes the setting.
  if (playMusic == _playMusic) return;
  _playMusic = playMusic;
  SettingsStore::SetInt(PlayMusicKey, playMusic ? 1 : 0);
  if (playMusic) {
    StartTrack(Track(_currentMusic));
  } else {
    StopTrack(Track(_currentMusic));
  }
}

void MusicController::IntSetPlaySFX(bool playSFX) {
  if (playSFX == _playSFX) return;
  _playSFX = playSFX;
  if (playSFX) {
    // Switching effects on starts no noise: the counters were cleared when they went off, and
    // requests made meanwhile were not counted.
    SettingsStore::SetInt(PlaySfxKey, 1);
  } else {
    // Effects and interface sounds already sounding run out on their own.
    _paused = false;
    IntEndSfx();
    SettingsStore::SetInt(PlaySfxKey, 0);
  }
}

void MusicController::IntStartNoise(const Ref<AudioSource>& noise, int& counter) {
  // A request made while effects are off is not counted: nothing would stop it sounding later.
  if (!_playSFX) return;
  // Only the first request starts the loop. During a pause the request is counted but stays
  // silent, and IntResumeSfx starts it.
  if (counter == 0 && !_paused) StartSource(noise.Get());
  ++counter;
}

// Each counted start needs its own stop: after two starts and one stop the counter is 1 and the
// noise goes on.
void MusicController::IntStopNoise(const Ref<AudioSource>& noise, int& counter) {
  // Stops can arrive after IntEndSfx has cleared the counter, or for a start that was not counted.
  // Going below 0 would keep the next start from reaching the source.
  if (counter == 0) return;
  --counter;
  if (counter == 0) StopSource(noise.Get());
}

// The counters are left alone, since they tell IntResumeSfx which noises to bring back.
void MusicController::IntPauseSfx() {
  StopSource(_solarNoise.Get());
  StopSource(_electricNoise.Get());
}

void MusicController::IntResumeSfx() {
  // A loop that already sounds (resumed without a pause) runs on rather than starting over.
  AudioSource* solar = _solarNoise.Get();
  // Requests may end during the pause: a counter that went from 1 to 0 meanwhile leaves its noise
  // silent.
  if (_solarNoiseCounter > 0 && solar && !solar->IsPlaying()) solar->Play();
  AudioSource* electric = _electricNoise.Get();
  if (_electricNoiseCounter > 0 && electric && !electric->IsPlaying()) electric->Play();
}

void MusicController::IntEndSfx() {
  StopSource(_solarNoise.Get());
  _solarNoiseCounter = 0;
  StopSource(_electricNoise.Get());
  _electricNoiseCounter = 0;
}

// Tracks are paired by index, up to the end of the shorter list. The kept controller keeps its own
// sources and takes over only their clips, since the newcomer's entity is about to be destroyed.
void MusicController::TakeTrackClips(const MusicController& newcomer) {
  const std::size_t tracks = std::min(_music.size(), newcomer._music.size());
  for (std::size_t i = 0; i < tracks; ++i) {
    AudioSource* track = _music[i].Get();
    const AudioSource* chosen = newcomer._music[i].Get();
    // A track whose clip is the same is left untouched, so it is not interrupted by the scene
    // change.
    if (!track || !chosen || !chosen->Clip() || chosen->Clip() == track->Clip()) continue;
    // Read before the clip is swapped: a sounding track starts over with the new clip, and a
    // silent one stays silent.
    const bool sounding = track->IsPlaying();
    track->SetClip(chosen->Clip());
    if (sounding) track->Play();
  }
}

// --- Sources ----------------------------------------------------------------------------------

bool MusicController::HasTrack(int music, const char* operation) const {
  // Only the index is checked here. An entry in range may still have no source, and then the
  // change goes ahead in silence.
  if (music >= 0 && music < static_cast<int>(_music.size())) return true;
  Log::Error("MusicController: " + std::string(operation) + "(" + std::to_string(music) +
             "): no such track; the level data gives " + std::to_string(_music.size()) + " (_music)");
  return false;
}

// The range is checked again because _currentMusic can reach this without passing HasTrack, for
// example when music is switched on.
AudioSource* MusicController::Track(int music) const {
  if (music < 0 || music >= static_cast<int>(_music.size())) {
    Log::Error("MusicController: no music track " + std::to_string(music) + "; the level data gives " +
               std::to_string(_music.size()) + " (_music)");
    return nullptr;
  }
  return _music[static_cast<std::size_t>(music)].Get();
}

AudioSource* MusicController::Sound(int sound) const {
  if (sound < 0 || sound >= static_cast<int>(_sounds.size())) {
    Log::Error("MusicController: PlaySound(" + std::to_string(sound) + "): no such sound; the level data gives " +
               std::to_string(_sounds.size()) + " (_sounds)");
    return nullptr;
  }
  return _sounds[static_cast<std::size_t>(sound)].Get();
}

void MusicController::StartTrack(AudioSource* track) {
  // Cleared first, so a newer request replaces one that was still waiting.
  _trackWaiting = false;
  if (!track) return;
  // While a scene is being created, the track's source may not be active yet. The request is then
  // left for OnTick, which finds the track through _currentMusic.
  if (!_begun && !track->IsActiveAndEnabled()) {
    _trackWaiting = true;
    return;
  }
  track->Play();
}

void MusicController::StopTrack(AudioSource* track) {
  // Without this, a track stopped before the first tick, by the stored choice for instance, would
  // still start in OnTick.
  _trackWaiting = false;
  StopSource(track);
}

}  // namespace tw::game
