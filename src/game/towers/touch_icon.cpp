#include "game/towers/touch_icon.h"

#include "engine/core/entity.h"
#include "engine/render/sprite_renderer.h"

namespace tw::game {

void ShowTouchIcon(Entity& tower, const char* iconName, const SpriteRef& icon) {
  if (Entity* child = tower.FindChild(iconName)) {
    if (SpriteRenderer* renderer = child->GetBehaviour<SpriteRenderer>()) renderer->SetSprite(icon.Get());
  }
}

}  // namespace tw::game
