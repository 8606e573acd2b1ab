/*
 * Hands the type builder each private field of the renderer under a string name, which renaming
 * the member does not change.
 */
#include "engine/render/sprite_renderer.h"

namespace tw {

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& type) {
  type.Field("_sprite", &SpriteRenderer::_sprite);
  type.Field("_color", &SpriteRenderer::_color);
  type.Field("_materialColor", &SpriteRenderer::_materialColor);
  type.Field("_sortingOrder", &SpriteRenderer::_sortingOrder);
  type.Field("_flipX", &SpriteRenderer::_flipX);
}

}  // namespace tw
