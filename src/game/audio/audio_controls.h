#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"

namespace tw::game {

// The music and sound-effects toggles of the options screen. Without a controller both choices
// read off, so the buttons show their off pictures.
class AudioControls final : public Behaviour {
  TW_BEHAVIOUR(AudioControls)

 public:
  static void Describe(TypeBuilder<AudioControls>& type);

  // Bound to the two toggle buttons; neither plays a click.
  void MusicButton();
  void SoundButton();

  const Ref<UIImage>& SoundImage() const { return _soundImage; }
  const SpriteRef& SoundEnabled() const { return _soundEnabled; }
  const SpriteRef& SoundDisabled() const { return _soundDisabled; }
  const Ref<UIImage>& MusicImage() const { return _musicImage; }
  const SpriteRef& MusicEnabled() const { return _musicEnabled; }
  const SpriteRef& MusicDisabled() const { return _musicDisabled; }

 protected:
  void OnStart() override;

 private:
  void ShowSound();
  void ShowMusic();

  Ref<UIImage> _soundImage;
  SpriteRef _soundEnabled;
  SpriteRef _soundDisabled;
  Ref<UIImage> _musicImage;
  SpriteRef _musicEnabled;
  SpriteRef _musicDisabled;
};

}  // namespace tw::game
