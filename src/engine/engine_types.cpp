#include "engine/engine_types.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/type_info.h"
#include "engine/physics/trigger_area.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_rect.h"

namespace tw {

void RegisterEngineTypes() {
  TypeRegistry::Add<CircleTrigger>();
  TypeRegistry::Add<BoxTrigger>();
  TypeRegistry::Add<Camera>();
  TypeRegistry::Add<SpriteRenderer>();
  TypeRegistry::Add<AudioSource>();
  TypeRegistry::Add<Animator>();
  TypeRegistry::Add<UIRect>();
  TypeRegistry::Add<UIImage>();
  TypeRegistry::Add<UILabel>();
  TypeRegistry::Add<UIButton>();
}

}  // namespace tw
