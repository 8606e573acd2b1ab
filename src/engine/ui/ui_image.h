#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/type_info.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"

namespace tw {

// Draws a sprite filling its entity's UIRect, tinted by a colour; with `_preserveAspect` the
// sprite keeps its shape, as large as fits, centred. Without a sprite it draws a plain rectangle
// of its colour (panels, the dimming behind a dialog). A shown image takes the presses on it, so
// nothing drawn beneath hears them, unless `_blocksPresses` is off (a banner over the board).
class UIImage final : public Behaviour {
  TW_BEHAVIOUR(UIImage)

 public:
  static void Describe(TypeBuilder<UIImage>& type);

  const Sprite* GetSprite() const { return _sprite.Get(); }
  void SetSprite(const Sprite* sprite) { _sprite = SpriteRef(sprite); }
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }
  bool BlocksPresses() const { return _blocksPresses; }
  // Quarter turns clockwise the picture is drawn at, 0 to 3 (art drawn facing down, shown on its side).
  int QuarterTurns() const;
  void SetQuarterTurns(int turns) { _quarterTurns = turns; }
  void SetBlocksPresses(bool blocks) { _blocksPresses = blocks; }
  // Drawn mirrored left to right: one picture serves both halves of a symmetric pair.
  bool FlipX() const { return _flipX; }

  // Where `sprite` is drawn inside `rect` (window pixels): all of it, or fitted when the aspect is kept.
  ScreenRect DrawnRect(const ScreenRect& rect, const Sprite* sprite) const;

 protected:
  void OnStart() override;

 private:
  SpriteRef _sprite;
  Color _color;
  bool _preserveAspect = false;
  bool _blocksPresses = true;
  int _quarterTurns = 0;
  bool _flipX = false;
};

}  // namespace tw
