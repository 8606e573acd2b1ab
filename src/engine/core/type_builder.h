#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/field_codec.h"
#include "engine/core/field_rule.h"
#include "engine/core/type_info.h"

namespace tw {

// Handed to a behaviour's static Describe():
//   static void Describe(TypeBuilder<Mover>& type) {
//     type.Field("_speed", &Mover::_speed);             // level data sets it
//     type.Field("_lap", &Mover::_lap, AtLeast{0, "seconds a lap"});  // with rules (field_rule.h)
//     type.StateField("_arrived", &Mover::_arrived);    // the game sets it as it runs
//     type.Operation("Stop", &Mover::Stop);
//   }
template <class T> class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : _info(info) {}

  // The member may belong to a base class of T (fields shared by a family of behaviours). Each
  // rule checks the value as the dump shows it, or the member itself (Carrying: a TemplateRef).
  template <class V, class Owner, class... Rules>
  TypeBuilder& Field(std::string name, V Owner::*member, const Rules&... rules) {
    static_assert(std::is_base_of_v<Owner, T>, "the field must be a member of the behaviour or of a base class");
    using Codec = FieldCodec<V>;
    FieldInfo field;
    field.name = std::move(name);
    field.typeName = Codec::TypeName();
    field.dump = [member](const Behaviour& b) { return Codec::Dump(static_cast<const T&>(b).*member); };
    field.read = [member](Behaviour& b, const nlohmann::json& value, FieldResolver& resolver, std::string& error) {
      return Codec::Read(static_cast<T&>(b).*member, value, resolver, error);
    };
    field.copy = [member](const Behaviour& from, Behaviour& to, const EntityRemap& remap) {
      V& target = static_cast<T&>(to).*member;
      target = static_cast<const T&>(from).*member;
      Codec::Remap(target, remap);
    };
    field.uses = [member](const Behaviour& b, const FieldUses& uses) { ReportUses(static_cast<const T&>(b).*member, uses); };
    (field.rules.push_back(RuleFor(member, rules)), ...);
    _info._fields.push_back(std::move(field));
    return *this;
  }

  // A field of run-time state: dumped, expected by scripts and copied with a template like any
  // other, but refused in level data, so a designer cannot set what the game keeps for itself.
  template <class V, class Owner> TypeBuilder& StateField(std::string name, V Owner::*member) {
    Field(std::move(name), member);
    _info._fields.back().state = true;
    return *this;
  }

  TypeBuilder& Operation(std::string name, void (T::*method)()) {
    return Add(std::move(name), ArgumentKind::None,
               [method](Behaviour& b, const OperationArgument&) { (static_cast<T&>(b).*method)(); });
  }
  TypeBuilder& Operation(std::string name, void (T::*method)(int)) {
    return Add(std::move(name), ArgumentKind::Int,
               [method](Behaviour& b, const OperationArgument& a) { (static_cast<T&>(b).*method)(std::get<int>(a)); });
  }
  TypeBuilder& Operation(std::string name, void (T::*method)(float)) {
    return Add(std::move(name), ArgumentKind::Float,
               [method](Behaviour& b, const OperationArgument& a) { (static_cast<T&>(b).*method)(std::get<float>(a)); });
  }
  TypeBuilder& Operation(std::string name, void (T::*method)(bool)) {
    return Add(std::move(name), ArgumentKind::Bool,
               [method](Behaviour& b, const OperationArgument& a) { (static_cast<T&>(b).*method)(std::get<bool>(a)); });
  }
  TypeBuilder& Operation(std::string name, void (T::*method)(std::string)) {
    return Add(std::move(name), ArgumentKind::String, [method](Behaviour& b, const OperationArgument& a) {
      (static_cast<T&>(b).*method)(std::get<std::string>(a));
    });
  }
  TypeBuilder& Operation(std::string name, void (T::*method)(const std::string&)) {
    return Add(std::move(name), ArgumentKind::String, [method](Behaviour& b, const OperationArgument& a) {
      (static_cast<T&>(b).*method)(std::get<std::string>(a));
    });
  }

  // Called by the registry after Describe(): the defaults are what a fresh instance holds.
  void CaptureDefaults() {
    std::unique_ptr<Behaviour> fresh(new T());
    for (FieldInfo& field : _info._fields) field.defaultValue = field.dump(*fresh);
  }

 private:
  template <class V, class Owner, class Rule>
  static std::function<std::string(const Behaviour&)> RuleFor(V Owner::*member, const Rule& rule) {
    static_assert(Rule::template Fits<V>, "the rule does not fit the field's type (field_rule.h says which fit)");
    if constexpr (requires(const nlohmann::json& value) { rule.Check(value); }) {
      return
          [member, rule](const Behaviour& b) { return rule.Check(FieldCodec<V>::Dump(static_cast<const T&>(b).*member)); };
    } else {
      return [member, rule](const Behaviour& b) { return rule.Check(static_cast<const T&>(b).*member); };
    }
  }

  TypeBuilder& Add(std::string name, ArgumentKind kind, std::function<void(Behaviour&, const OperationArgument&)> call) {
    _info._operations.push_back(OperationInfo{std::move(name), kind, std::move(call)});
    return *this;
  }

  TypeInfo& _info;
};

}  // namespace tw
