#pragma once

#include "engine/render/sprite.h"

namespace tw {
class Entity;
}

namespace tw::game {

// Shows `icon` on the tower's child named `iconName`, the picture that says what a tap on the
// tower offers (an upgrade shows the upgraded one). A tower without that child, or a child without
// a renderer, is left as it is: the lint reports it.
void ShowTouchIcon(Entity& tower, const char* iconName, const SpriteRef& icon);

}  // namespace tw::game
