#pragma once

// What level data must hold in a field beyond its type, declared where the field is described:
//   type.Field("_speed", &Harpoon::_speed, Above{0, "world units a second"});
//   type.Field("net", &Boat::net, Carrying<Net>{"the boat could not cast it"});
// The lint checks every rule on every scene and template that loaded and names the file, the
// entity, the behaviour and the field, and the line and column where the file writes the value;
// a rule that does not fit the field's C++ type does not compile. What involves more than one field or entity stays a lint
// rule (engine/data/lint_rules.h).

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/entity_handle.h"
#include "engine/core/template.h"
#include "engine/core/vec.h"

namespace tw {

class Entity;
template <class T> class AssetRef;
template <class T> class Ref;

namespace detail {
// The field types each kind of rule fits: numbers for a range, what can be left unset for Required.
template <class V> constexpr bool IsNumbers =
    std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3>;
template <class E> constexpr bool IsNumbers<std::vector<E>> = IsNumbers<E>;
template <class V> constexpr bool CanBeUnset = std::is_same_v<V, EntityHandle> || std::is_same_v<V, TemplateRef>;
template <class T> constexpr bool CanBeUnset<Ref<T>> = true;
template <class T> constexpr bool CanBeUnset<AssetRef<T>> = true;
}  // namespace detail

// A number (each element, for a vector or an array) from `least` up: "expected E, L or more, got V".
struct AtLeast {
  template <class V> static constexpr bool Fits = detail::IsNumbers<V>;
  double least;
  std::string_view expected;
  std::string Check(const nlohmann::json& value) const;
};

// A number (each element) above `least`: "expected E, more than L, got V".
struct Above {
  template <class V> static constexpr bool Fits = detail::IsNumbers<V>;
  double least;
  std::string_view expected;
  std::string Check(const nlohmann::json& value) const;
};

// A number (each element) from `least` to `most`: "expected E from L to M, got V".
struct Within {
  template <class V> static constexpr bool Fits = detail::IsNumbers<V>;
  double least;
  double most;
  std::string_view expected;
  std::string Check(const nlohmann::json& value) const;
};

// A reference, template or asset that must be set: "must be set", or with `what`, "expected
// WHAT, got null".
struct Required {
  template <class V> static constexpr bool Fits = detail::CanBeUnset<V>;
  std::string_view what;
  std::string Check(const nlohmann::json& value) const;
};

// What a template field's user relies on once it has copied the template: the template must have
// loaded and carry behaviour B on its root; the message names the template and says what goes
// wrong without it (`why`). Unset is "must be set", unless the user does without (`mayBeUnset`).
// `needed` names B where it is not a behaviour type of its own.
template <class B> struct Carrying {
  template <class V> static constexpr bool Fits = std::is_same_v<V, TemplateRef>;
  std::string_view why;
  bool mayBeUnset = false;
  std::string_view needed = B::TypeName;
  std::string Check(const TemplateRef& source) const;
};

// The check behind Carrying, shared with the lint rules that pick the behaviour at run time.
std::string CheckTemplateCarries(const TemplateRef& source, std::string_view needed, std::string_view why, bool mayBeUnset,
                                 const std::function<bool(const Entity& root)>& carries);

template <class B> std::string Carrying<B>::Check(const TemplateRef& source) const {
  // Generic, so that Entity need be complete only where a Carrying is used.
  return CheckTemplateCarries(source, needed, why, mayBeUnset,
                              [](const auto& root) { return root.template GetBehaviour<B>() != nullptr; });
}

}  // namespace tw
