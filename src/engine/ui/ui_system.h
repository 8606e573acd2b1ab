#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_system.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_rect.h"

namespace tw {

class Entity;
class Scene;

// The scene's user interface. In the UI phase it lays out every live UIRect, finds what the
// pointer pressed and released, and clicks buttons; when a frame is drawn it adds the images and
// labels on top of the world, in hierarchy order (parents before children, earlier siblings
// first), so what is drawn last is also what the pointer hits first.
class UISystem final : public SceneSystem, public DrawContributor {
 public:
  explicit UISystem(Scene& scene);

  void RunPhase(TickPhase phase) override;
  void Contribute(DrawList& frame) override;

  // Lays every live element out now, at the current window size.
  void Layout();

  // What a press at a window point meets, laid out afresh. The topmost shown element under it that
  // takes presses (a button, or an image that blocks them) is what the player sees there; a press
  // on a part of a button (its icon, its price tag) belongs to that button.
  //   ButtonAt: the interactable button the press would go to; nullptr when none.
  //   TakesPressAt: whether any element takes it, so it must not reach the world beneath.
  //   CoveringEntity: the element that takes a press at the point instead of `entity` or one of
  //   its own children; nullptr when the press is the entity's (or meets nothing at all).
  UIButton* ButtonAt(Vec2 windowPoint);
  bool TakesPressAt(Vec2 windowPoint);
  Entity* CoveringEntity(const Entity& entity, Vec2 windowPoint);
  // The button a press began on and still holds; nullptr when none.
  UIButton* PressedButton() const { return _pressed.Get(); }
  // Ends the current press without a click: a drag that scrolls what the button sits on has taken
  // the pointer over, so letting go must not press the button it started on.
  void CancelPress() { Release(_pressed.Get()); }

  // Where the script's `click PATH` presses: the centre of the element's window rectangle, for an
  // active entity with an enabled UIRect.
  static std::optional<Vec2> ClickPoint(const Entity& entity);

  // Called by UIRect when it is switched on and off.
  void Register(UIRect& rect);
  void Unregister(UIRect& rect);

 private:
  // One laid-out element and what it carries. Raw pointers: good until the end of the tick that
  // laid it out, and every use lays out first.
  struct Element {
    UIRect* rect = nullptr;
    UIImage* image = nullptr;
    UILabel* label = nullptr;
    UIButton* button = nullptr;
    UIFrame frame;      // reference pixels
    ScreenRect window;  // window pixels
    int parent = -1;    // the nearest element above it in the tree, an index into _elements
  };

  void Visit(Entity& entity, const UIFrame& parent, int parentElement);
  // The topmost element under the point that takes presses; nullptr when none does.
  const Element* TopmostTakerAt(Vec2 windowPoint) const;
  // The enabled button on the element or the nearest element above it, if interactable.
  UIButton* ButtonOf(const Element& element) const;
  const Element* ElementOf(const UIButton& button) const;
  void UpdateButtons();
  void Release(UIButton* button);

  Scene& _scene;
  std::unordered_map<const Entity*, UIRect*> _rects;  // the live UIRect of each entity that has one
  std::vector<Element> _elements;
  Ref<UIButton> _pressed;
};

}  // namespace tw
