#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"
#include "engine/render/draw_list.h"
#include "engine/ui/ui_enums.h"
#include "engine/ui/window_rect_field.h"

namespace tw {

// Where an element stands once laid out. `layout` is its rectangle before any scale, in the space
// its children are laid out in; `rect` is where it really is on the canvas (reference pixels, y
// down). The scales of the element and its ancestors map the one onto the other:
// rect = layout * scale + offset.
struct UIFrame {
  ScreenRect layout;
  ScreenRect rect;
  Vec2 scale{1, 1};
  Vec2 offset;

  // The canvas itself, the frame of every root rectangle.
  static UIFrame Root();
};

// An element's rectangle, anchored to the left edge, the right edge or the centre of its parent's
// rectangle (and to its top, bottom or middle) with an inset and a size in reference pixels. The
// parent is the nearest ancestor with a UIRect, else the canvas. The entity's local position
// offsets the rectangle from its anchored place, in the parent's units (reference pixels under
// an unscaled parent), x right and y up. The entity's local scale scales the rectangle and
// everything inside it about its centre (the pop-in animation uses that).
class UIRect final : public Behaviour {
  TW_BEHAVIOUR(UIRect)

 public:
  static void Describe(TypeBuilder<UIRect>& type);

  HorizontalAnchor GetAnchor() const { return _anchor; }
  void SetAnchor(HorizontalAnchor anchor) { _anchor = anchor; }
  VerticalAnchor GetVerticalAnchor() const { return _verticalAnchor; }
  void SetVerticalAnchor(VerticalAnchor anchor) { _verticalAnchor = anchor; }
  // Distance from the anchored edges (x right of a left edge, left of a right edge; y below a top
  // edge, above a bottom edge), or offset from the centre (x right, y up), in reference pixels.
  Vec2 GetInset() const { return _inset; }
  void SetInset(Vec2 inset) { _inset = inset; }
  Vec2 GetSize() const { return _size; }
  void SetSize(Vec2 size) { _size = size; }

  // Lays this rectangle out inside its parent's frame.
  UIFrame Place(const UIFrame& parent) const;
  // Worked out now from the ancestors: on the canvas (reference pixels) and on the window.
  UIFrame Frame() const;
  ScreenRect ReferenceRect() const { return Frame().rect; }
  ScreenRect WindowRect() const;
  // The rectangle whose frame this one is laid out in: the nearest enabled UIRect up the tree;
  // nullptr for the canvas.
  UIRect* ParentRect() const;

  // The UIRect an image, label or button sits in; logs an error naming the element when its
  // entity has none, since such an element is never drawn or clicked.
  static UIRect* Require(const Behaviour& element);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UISystem;

  HorizontalAnchor _anchor = HorizontalAnchor::Centre;
  VerticalAnchor _verticalAnchor = VerticalAnchor::Middle;
  Vec2 _inset;
  Vec2 _size{100, 100};
  WindowRectField _windowRect{this};
};

}  // namespace tw
