#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace tw {

UISystem::UISystem(Scene& scene) : _scene(scene) {
  // Not removed again: the render system and this one live and die with the scene, and nothing
  // draws while the scene's systems are being torn down.
  _scene.System<RenderSystem>().AddContributor(this);
}

void UISystem::Register(UIRect& rect) { _rects.try_emplace(rect.GetEntity(), &rect); }

void UISystem::Unregister(UIRect& rect) {
  auto it = _rects.find(rect.GetEntity());
  if (it != _rects.end() && it->second == &rect) _rects.erase(it);
}

namespace {
// Sibling indices from the scene root down: sorting by them is sorting in hierarchy order.
std::vector<std::size_t> TreePosition(const Entity& entity, const std::vector<Entity*>& roots) {
  auto indexIn = [](const std::vector<Entity*>& siblings, const Entity* at) {
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), at) - siblings.begin());
  };
  std::vector<std::size_t> position;
  for (const Entity* at = &entity; at; at = at->Parent()) {
    position.push_back(at->Parent() ? indexIn(at->Parent()->Children(), at) : indexIn(roots, at));
  }
  std::reverse(position.begin(), position.end());
  return position;
}
}  // namespace

void UISystem::Layout() {
  _elements.clear();
  // The top rectangles (no live UIRect above them) start the walks, in hierarchy order; the
  // walks go down through every entity below, so a plain entity may group elements.
  std::vector<Entity*> tops;
  for (const auto& [entity, rect] : _rects) {
    bool top = true;
    for (const Entity* up = entity->Parent(); up && top; up = up->Parent()) top = !_rects.contains(up);
    if (top) tops.push_back(rect->GetEntity());
  }
  // Usually there is one: the interface's root. Several are put in order, which takes a look at
  // the scene's roots (thousands of fish among them), so only then.
  if (tops.size() > 1) {
    const std::vector<Entity*> roots = _scene.Roots();
    std::vector<std::pair<std::vector<std::size_t>, Entity*>> ordered;
    ordered.reserve(tops.size());
    for (Entity* top : tops) ordered.emplace_back(TreePosition(*top, roots), top);
    std::sort(ordered.begin(), ordered.end());
    for (std::size_t i = 0; i < ordered.size(); ++i) tops[i] = ordered[i].second;
  }
  for (Entity* top : tops) Visit(*top, UIFrame::Root(), -1);
}

void UISystem::Visit(Entity& entity, const UIFrame& parent, int parentElement) {
  if (!entity.ActiveInHierarchy()) return;
  UIFrame frame = parent;
  if (auto it = _rects.find(&entity); it != _rects.end()) {
    Element element;
    element.parent = parentElement;
    element.rect = it->second;
    element.frame = frame = element.rect->Place(parent);
    element.window = Canvas::ToWindow(frame.rect);
    // One look at the behaviours for all three; comparing descriptions costs far less than casts.
    const TypeInfo& image = TypeRegistry::Of<UIImage>();
    const TypeInfo& label = TypeRegistry::Of<UILabel>();
    const TypeInfo& button = TypeRegistry::Of<UIButton>();
    for (const auto& behaviour : entity.Behaviours()) {
      const TypeInfo* type = &behaviour->Type();
      if (type == &image && !element.image) element.image = static_cast<UIImage*>(behaviour.get());
      if (type == &label && !element.label) element.label = static_cast<UILabel*>(behaviour.get());
      if (type == &button && !element.button) element.button = static_cast<UIButton*>(behaviour.get());
    }
    parentElement = static_cast<int>(_elements.size());
    _elements.push_back(element);
  }
  for (Entity* child : entity.Children()) Visit(*child, frame, parentElement);
}

const UISystem::Element* UISystem::ElementOf(const UIButton& button) const {
  for (const Element& element : _elements) {
    if (element.button == &button) return &element;
  }
  return nullptr;
}

const UISystem::Element* UISystem::TopmostTakerAt(Vec2 windowPoint) const {
  for (auto it = _elements.rbegin(); it != _elements.rend(); ++it) {
    const bool button = it->button && it->button->IsActiveAndEnabled();
    const bool blocks = it->image && it->image->Enabled() && it->image->BlocksPresses();
    if ((button || blocks) && it->window.Contains(windowPoint)) return &*it;
  }
  return nullptr;
}

UIButton* UISystem::ButtonOf(const Element& element) const {
  for (const Element* at = &element; at; at = at->parent >= 0 ? &_elements[static_cast<std::size_t>(at->parent)] : nullptr) {
    UIButton* button = at->button;
    if (button && button->IsActiveAndEnabled()) return button->Interactable() ? button : nullptr;
  }
  return nullptr;
}

UIButton* UISystem::ButtonAt(Vec2 windowPoint) {
  Layout();
  const Element* taker = TopmostTakerAt(windowPoint);
  return taker ? ButtonOf(*taker) : nullptr;
}

bool UISystem::TakesPressAt(Vec2 windowPoint) {
  Layout();
  return TopmostTakerAt(windowPoint) != nullptr;
}

Entity* UISystem::CoveringEntity(const Entity& entity, Vec2 windowPoint) {
  Layout();
  const Element* taker = TopmostTakerAt(windowPoint);
  if (!taker) return nullptr;
  Entity* top = taker->rect->GetEntity();
  for (const Entity* at = top; at; at = at->Parent()) {
    if (at == &entity) return nullptr;
  }
  return top;
}

std::optional<Vec2> UISystem::ClickPoint(const Entity& entity) {
  if (!entity.ActiveInHierarchy() || entity.IsDestroyed()) return std::nullopt;
  for (const UIRect* rect : entity.GetBehaviours<UIRect>()) {
    if (rect->Enabled()) return rect->WindowRect().Centre();
  }
  return std::nullopt;
}

void UISystem::Release(UIButton* button) {
  if (button) button->_showsPressed = false;
  _pressed = nullptr;
}

void UISystem::UpdateButtons() {
  const Vec2 pointer = Input::PointerScreenPosition();
  if (Input::FocusLost()) Release(_pressed.Get());
  if (Input::PointerWentDown()) {
    Release(_pressed.Get());
    const Element* taker = TopmostTakerAt(pointer);
    _pressed = taker ? ButtonOf(*taker) : nullptr;
  }
  UIButton* button = _pressed.Get();
  if (!button) return;
  // A press ends without a click when its button is switched off, hidden or made inert meanwhile.
  const Element* element = ElementOf(*button);
  if (!element || !button->IsActiveAndEnabled() || !button->Interactable()) return Release(button);

  const bool over = element->window.Contains(pointer);
  if (Input::PointerHeld()) {
    button->_showsPressed = over;
    return;
  }
  Release(button);
  // Last: the operation may destroy the button, its panel or the whole scene's interface.
  if (over) button->Click();
}

void UISystem::RunPhase(TickPhase phase) {
  if (phase != TickPhase::UI) return;
  Layout();
  UpdateButtons();
}

void UISystem::Contribute(DrawList& frame) {
  Layout();
  const float canvasScale = Canvas::Scale();
  for (const Element& element : _elements) {
    const UIButton* button = element.button;
    const bool pressed = button && button->IsActiveAndEnabled() && button->ShowsPressed();
    if (const UIImage* image = element.image; image && image->Enabled()) {
      DrawItem item;
      item.kind = DrawItem::Kind::ScreenSprite;
      item.sprite = image->GetSprite();
      item.color = image->GetColor();
      if (pressed) {
        if (button->PressedSprite()) item.sprite = button->PressedSprite();
        item.color = item.color * button->PressedColor();
      }
      item.rect = image->DrawnRect(element.window, item.sprite);
      item.rotationDegrees = 90.0f * static_cast<float>(image->QuarterTurns());
      if (image->FlipX()) item.scale.x = -1;
      frame.Add(std::move(item));
    }
    if (const UILabel* label = element.label; label && label->Enabled() && label->GetFont() && !label->GetText().empty()) {
      DrawItem item;
      item.kind = DrawItem::Kind::ScreenText;
      item.text = label->GetText();
      item.font = label->GetFont();
      item.fontPixels = label->FontSize() * element.frame.scale.y * canvasScale;
      item.align = label->Align();
      item.color = label->GetColor();
      item.rect = element.window;
      frame.Add(std::move(item));
    }
  }
}

}  // namespace tw
