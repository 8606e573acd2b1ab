/*
 * Computes where an element stands from its anchors, its entity's position and scale, and the
 * frames of its ancestors. Each frame carries an unscaled layout, in which children are anchored,
 * and the accumulated scale and offset that turn layout coordinates into the canvas rectangle.
 * Frame() climbs to the root and places downwards on each call, so moving a parent moves its
 * children without any update step.
 */
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace tw {

UIFrame UIFrame::Root() {
  UIFrame canvas;
  canvas.layout = canvas.rect = Canvas::Rect();
  return canvas;
}

void UIRect::Describe(TypeBuilder<UIRect>& type) {
  type.Field("_anchor", &UIRect::_anchor);
  type.Field("_verticalAnchor", &UIRect::_verticalAnchor);
  type.Field("_inset", &UIRect::_inset);
  type.Field("_size", &UIRect::_size, AtLeast{0, "a width and a height"});
  type.Field("_windowRect", &UIRect::_windowRect);
}

UIFrame UIRect::Place(const UIFrame& parent) const {
  const ScreenRect& p = parent.layout;
  ScreenRect r{0, 0, _size.x, _size.y};
  switch (_anchor) {
    case HorizontalAnchor::Left: r.x = p.x + _inset.x; break;
    // Insets count inwards from the anchored edge: in a parent from 0 to 1920, inset 20 and width
    // 100 give x 1800.
    case HorizontalAnchor::Right: r.x = p.x + p.width - _inset.x - _size.x; break;
    case HorizontalAnchor::Centre: r.x = p.x + p.width / 2 + _inset.x - _size.x / 2; break;
    case HorizontalAnchor::Stretch:
      r.x = p.x + _inset.x;
      // An inset over half the parent's width gives an empty rectangle, not a negative width.
      r.width = std::max(0.0f, p.width - 2 * _inset.x);
      break;
  }
  switch (_verticalAnchor) {
    case VerticalAnchor::Top: r.y = p.y + _inset.y; break;
    case VerticalAnchor::Bottom: r.y = p.y + p.height - _inset.y - _size.y; break;
    // The inset is subtracted here, so a positive one moves the element up from the middle.
    case VerticalAnchor::Middle: r.y = p.y + p.height / 2 - _inset.y - _size.y / 2; break;
    case VerticalAnchor::Stretch:
      r.y = p.y + _inset.y;
      r.height = std::max(0.0f, p.height - 2 * _inset.y);
      break;
  }
  // The entity's local position moves the rectangle on from where the anchors put it, in the
  // parent's units, y up as everywhere else: behaviours slide panels and banners by it.
  const Vec3 position = GetEntity()->LocalPosition();
  r.x += position.x;
  r.y -= position.y;

  // Own scale about the own centre, then whatever the ancestors' scales do to the whole frame.
  // A mirrored scale still covers the same rectangle.
  const Vec3 local = GetEntity()->LocalScale();
  const Vec2 s{std::fabs(local.x), std::fabs(local.y)};
  const Vec2 centre = r.Centre();
  UIFrame frame;
  frame.layout = r;
  frame.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
  // The offset holds the centre still while scaling. Under an unscaled parent, x 100 and width 200
  // at scale 0.5 have centre 200 and offset 100, so the result starts at 150, is 100 wide and is
  // still centred on 200.
  frame.offset = {centre.x * (1 - s.x) * parent.scale.x + parent.offset.x,
                  centre.y * (1 - s.y) * parent.scale.y + parent.offset.y};
  frame.rect = {r.x * frame.scale.x + frame.offset.x, r.y * frame.scale.y + frame.offset.y, r.width * frame.scale.x,
                r.height * frame.scale.y};
  return frame;
}

// The search starts above this entity and passes over entities without an enabled UIRect, so
// disabling a parent's rectangle anchors its children to the next one up.
UIRect* UIRect::ParentRect() const {
  for (Entity* up = GetEntity()->Parent(); up; up = up->Parent()) {
    for (UIRect* rect : up->GetBehaviours<UIRect>()) {
      if (rect->Enabled()) return rect;
    }
  }
  return nullptr;
}

UIFrame UIRect::Frame() const {
  const UIRect* parent = ParentRect();
  return Place(parent ? parent->Frame() : UIFrame::Root());
}

ScreenRect UIRect::WindowRect() const { return Canvas::ToWindow(Frame().rect); }

// Gives nullptr after logging when there is none; it does not add a UIRect.
UIRect* UIRect::Require(const Behaviour& element) {
  UIRect* rect = element.GetEntity()->GetBehaviour<UIRect>();
  if (!rect) {
    Log::Error(element.GetEntity()->Path() + ": " + element.Type().Name() +
               " needs a UIRect on the same entity to say where it is; it is not shown");
  }
  return rect;
}

// Paired with OnDisable(), so the UISystem's list follows which rectangles are enabled.
void UIRect::OnEnable() { GetScene()->System<UISystem>().Register(*this); }

void UIRect::OnDisable() { GetScene()->System<UISystem>().Unregister(*this); }

}  // namespace tw
