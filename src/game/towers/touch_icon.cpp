/*
 * Gives a tower its upgraded look, setting the animator's flag and swapping the icon child's
 * sprite; either part may be missing without stopping the other.
 */
#include "game/towers/touch_icon.h"

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/render/sprite_renderer.h"

namespace tw::game {

void ShowTouchIcon(Entity& tower, const char* iconName, const SpriteRef& icon) {
  if (Entity* child = tower.FindChild(iconName)) {
    if (SpriteRenderer* renderer = child->GetBehaviour<SpriteRenderer>()) renderer->SetSprite(icon.Get());
  }
}

void ShowUpgraded(Entity& tower, Animator* animator, const SpriteRef& icon) {
  if (animator) animator->SetBool(UpgradedLook, true);
  ShowTouchIcon(tower, TouchIcon, icon);
}

}  // namespace tw::game
