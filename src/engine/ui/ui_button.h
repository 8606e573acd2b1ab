#pragma once

#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/entity_handle.h"
#include "engine/core/operation_argument.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"

namespace tw {

class Entity;

// Makes its entity's UIRect clickable. A click is a press that began inside the rectangle and is
// released inside it; it sends `_operation` (with the argument `_argument` read as
// `_argumentType`) to every behaviour of `_target` that has it, by default to the button's own
// entity. While pressed and under the pointer, the entity's UIImage shows `_pressedSprite` (when
// given) tinted by `_pressedColor`.
class UIButton final : public Behaviour {
  TW_BEHAVIOUR(UIButton)

 public:
  static void Describe(TypeBuilder<UIButton>& type);

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  const Sprite* PressedSprite() const { return _pressedSprite.Get(); }
  void SetPressedSprite(const Sprite* sprite) { _pressedSprite = SpriteRef(sprite); }
  Color PressedColor() const { return _pressedColor; }
  void SetPressedColor(Color color) { _pressedColor = color; }

  // Where clicks go: `_target`, or this button's entity when none was given; nullptr when the
  // given target is gone.
  Entity* Target() const;
  void SetTarget(EntityHandle target) { _target = target; }
  // What a click calls, with the argument written as level data writes it ("3", "true", ...).
  void SetOperation(std::string operation, ArgumentKind argumentType = ArgumentKind::None, std::string argument = {});

  // The argument as the operation gets it; nullopt with `error` when `_argument` does not read as
  // `_argumentType`.
  std::optional<OperationArgument> Argument(std::string& error) const;
  // Whether a click can be delivered: the target exists, has a behaviour with the operation, and
  // that operation takes the argument. False with `error` saying what is wrong.
  bool Check(std::string& error) const;
  // Does what a click does; logs an error naming the button when it cannot.
  void Click();

  // Pressed, with the pointer still over it: the look the UIImage shows.
  bool ShowsPressed() const { return _showsPressed; }

 protected:
  void OnStart() override;
  void OnDisable() override;

 private:
  friend class UISystem;

  bool _interactable = true;
  SpriteRef _pressedSprite;
  Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
  EntityHandle _target;
  std::string _operation;
  ArgumentKind _argumentType = ArgumentKind::None;
  std::string _argument;
  bool _showsPressed = false;
};

}  // namespace tw
