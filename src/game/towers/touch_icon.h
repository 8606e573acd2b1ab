#pragma once

#include "engine/render/sprite.h"

namespace tw {
class Animator;
class Entity;
}  // namespace tw

namespace tw::game {

// Shows `icon` on the tower's child named `iconName`, the picture that says what a tap on the
// tower offers (an upgrade shows the upgraded one). A tower without that child, or a child without
// a renderer, is left as it is: the lint reports it.
void ShowTouchIcon(Entity& tower, const char* iconName, const SpriteRef& icon);

// The animator's bool of the upgraded look, and the child that shows the touch icon, on every
// tower that has them.
constexpr const char* UpgradedLook = "Upgraded";
constexpr const char* TouchIcon = "TouchIcon";

// How an upgrade ends on a tower that shows it: the animator (when there is one) takes the
// upgraded look, and the touch icon the upgraded picture.
void ShowUpgraded(Entity& tower, Animator* animator, const SpriteRef& icon);

}  // namespace tw::game
