/*
 * Sets the material colour once at start, through the sprite renderer on the same entity; without
 * a renderer it logs an error and changes nothing.
 */
#include "game/frontend/water_pattern.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"

namespace tw::game {

void WaterPattern::Describe(TypeBuilder<WaterPattern>&) {}

void WaterPattern::OnStart() {
  if (SpriteRenderer* renderer = GetEntity()->GetBehaviour<SpriteRenderer>()) {
    renderer->SetMaterialColor(Color::White());
  } else {
    Log::Error(GetEntity()->Path() + ": WaterPattern needs a SpriteRenderer on the same entity");
  }
}

}  // namespace tw::game
