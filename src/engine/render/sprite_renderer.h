#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"

namespace tw {

// Draws a sprite at its entity, in the world. The colour is the level data's; the material
// colour is a tint private to this entity that the game sets at run time (a hurt flash).
class SpriteRenderer : public Behaviour {
  TW_BEHAVIOUR(SpriteRenderer)

 public:
  static void Describe(TypeBuilder<SpriteRenderer>& type);

  const Sprite* GetSprite() const { return _sprite.Get(); }
  void SetSprite(const Sprite* sprite) { _sprite = SpriteRef(sprite); }
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  Color MaterialColor() const { return _materialColor; }
  void SetMaterialColor(Color color) { _materialColor = color; }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  bool FlipX() const { return _flipX; }

 private:
  SpriteRef _sprite;
  Color _color;
  Color _materialColor;
  int _sortingOrder = 0;
  bool _flipX = false;
};

}  // namespace tw
