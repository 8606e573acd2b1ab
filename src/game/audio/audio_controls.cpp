/*
 * Flips the two sound choices and shows them as sprites. The choices themselves live in
 * MusicController: a toggle writes the opposite of what it reads there, and the picture is then
 * chosen by reading the controller again, so it shows what was really accepted.
 */
#include "game/audio/audio_controls.h"

#include "engine/core/type_builder.h"
#include "game/audio/music_controller.h"

namespace tw::game {

void AudioControls::Describe(TypeBuilder<AudioControls>& type) {
  type.Field("_soundImage", &AudioControls::_soundImage);
  type.Field("_soundEnabled", &AudioControls::_soundEnabled);
  type.Field("_soundDisabled", &AudioControls::_soundDisabled);
  type.Field("_musicImage", &AudioControls::_musicImage);
  type.Field("_musicEnabled", &AudioControls::_musicEnabled);
  type.Field("_musicDisabled", &AudioControls::_musicDisabled);
  type.Operation("MusicButton", &AudioControls::MusicButton);
  type.Operation("SoundButton", &AudioControls::SoundButton);
}

// The pictures in the level data may not match the stored choices, so both are set once before any
// press.
void AudioControls::OnStart() {
  ShowSound();
  ShowMusic();
}

void AudioControls::MusicButton() {
  MusicController::SetPlayMusic(!MusicController::PlayMusic());
  ShowMusic();
}

void AudioControls::SoundButton() {
  MusicController::SetPlaySFX(!MusicController::PlaySFX());
  ShowSound();
}

// The lint asks for both images; a scene without them still toggles the choices.
void AudioControls::ShowSound() {
  // An image reference that finds nothing skips only the picture.
  if (UIImage* image = _soundImage.Get())
    image->SetSprite(MusicController::PlaySFX() ? _soundEnabled.Get() : _soundDisabled.Get());
}

void AudioControls::ShowMusic() {
  if (UIImage* image = _musicImage.Get())
    image->SetSprite(MusicController::PlayMusic() ? _musicEnabled.Get() : _musicDisabled.Get());
}

}  // namespace tw::game
