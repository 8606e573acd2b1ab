/*
 * Turns a button's level data into a message to its target. Argument() converts the text to a
 * typed value, Check() verifies that value and the operation against the target's behaviours, and
 * Click() sends it only after Check() passes. The same check runs at start, so bad data is logged
 * before anyone clicks.
 */
#include "engine/ui/ui_button.h"

#include <charconv>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/ui/ui_enums.h"
#include "engine/ui/ui_rect.h"

namespace tw {

void UIButton::Describe(TypeBuilder<UIButton>& type) {
  type.Field("_interactable", &UIButton::_interactable);
  type.Field("_pressedSprite", &UIButton::_pressedSprite);
  type.Field("_pressedColor", &UIButton::_pressedColor);
  type.Field("_target", &UIButton::_target);
  type.Field("_operation", &UIButton::_operation);
  type.Field("_argumentType", &UIButton::_argumentType);
  type.Field("_argument", &UIButton::_argument);
}

// An unset target and a lost one differ: the first falls back to this entity, the second gives
// nullptr, which Check() reports.
Entity* UIButton::Target() const { return _target.IsNull() ? GetEntity() : _target.Get(); }

void UIButton::SetOperation(std::string operation, ArgumentKind argumentType, std::string argument) {
  _operation = std::move(operation);
  _argumentType = argumentType;
  _argument = std::move(argument);
}

namespace {
// The number must use up the whole text: "3.5" read as an int leaves ".5" over and is refused.
template <class N> bool ReadWhole(const std::string& text, N& out) {
  const char* end = text.data() + text.size();
  const auto [stop, problem] = ParseNumber(text.data(), end, out);
  return problem == std::errc() && stop == end;
}
}  // namespace

std::optional<OperationArgument> UIButton::Argument(std::string& error) const {
  const std::string kind = "_argumentType \"" + std::string(WordOf(_argumentType)) + "\"";
  switch (_argumentType) {
    case ArgumentKind::None:
      // A leftover argument is an error rather than ignored, since it suggests the type was
      // forgotten.
      if (_argument.empty()) return OperationArgument{};
      error = "_argument \"" + _argument + "\" is given, but " + kind + " takes none (give a type or drop the argument)";
      return std::nullopt;
    case ArgumentKind::Int: {
      int value = 0;
      if (ReadWhole(_argument, value)) return OperationArgument{value};
      error = "_argument \"" + _argument + "\" is not a whole number, as " + kind + " expects";
      return std::nullopt;
    }
    case ArgumentKind::Float: {
      float value = 0;
      // Infinity and NaN are refused even if they parse, so operations get finite numbers only.
      if (ReadWhole(_argument, value) && std::isfinite(value)) return OperationArgument{value};
      error = "_argument \"" + _argument + "\" is not a number, as " + kind + " expects";
      return std::nullopt;
    }
    case ArgumentKind::Bool:
      // Only these exact lower-case words count; "True" or "1" is an error.
      if (_argument == "true" || _argument == "false") return OperationArgument{_argument == "true"};
      error = "_argument \"" + _argument + "\" is not true or false, as " + kind + " expects";
      return std::nullopt;
    case ArgumentKind::String: return OperationArgument{_argument};
  }
  error = "unknown _argumentType";
  return std::nullopt;
}

bool UIButton::Check(std::string& error) const {
  if (_operation.empty()) {
    error = "has no _operation (the name of an operation of the target to call when clicked)";
    return false;
  }
  const Entity* target = Target();
  if (!target) {
    error = "its _target is gone, so '" + _operation + "' has nowhere to go";
    return false;
  }
  if (!Argument(error)) return false;
  bool found = false;
  // The loop goes on after a match because the click reaches every behaviour with the operation:
  // one that takes another argument type fails the whole check.
  for (const auto& behaviour : target->Behaviours()) {
    const OperationInfo* operation = behaviour->Type().FindOperation(_operation);
    if (!operation) continue;
    found = true;
    // An int argument also fits a float operation, so "3" may be given as either type; a float
    // does not fit an int operation.
    const bool fits = operation->argument == _argumentType ||
                      (operation->argument == ArgumentKind::Float && _argumentType == ArgumentKind::Int);
    if (!fits) {
      error = behaviour->Type().Name() + "." + _operation + " on '" + target->Path() + "' takes " +
              std::string(ArgumentKindName(operation->argument)) + ", but _argumentType is \"" +
              std::string(WordOf(_argumentType)) + "\"";
      return false;
    }
  }
  if (!found) {
    error = "'" + target->Path() + "' has no behaviour with an operation '" + _operation + "'";
    return false;
  }
  return true;
}

// Does not look at _interactable; that is left to the caller.
void UIButton::Click() {
  std::string error;
  // Checked again on each click, because the target or its behaviours may have changed since
  // OnStart().
  if (!Check(error)) {
    Log::Error(GetEntity()->Path() + ": UIButton " + error + "; the click does nothing");
    return;
  }
  const std::optional<OperationArgument> argument = Argument(error);
  // Both dereferences rely on Check() having just found a target and a readable argument.
  Target()->SendMessage(_operation, *argument);
}

void UIButton::OnStart() {
  UIRect::Require(*this);
  std::string error;
  if (!Check(error)) Log::Error(GetEntity()->Path() + ": UIButton " + error);
}

// Without this, a button disabled while held would still look pressed when enabled again.
void UIButton::OnDisable() { _showsPressed = false; }

}  // namespace tw
