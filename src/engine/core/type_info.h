#pragma once

// One description per behaviour type: its level-data fields (name, type, default, rules) and the
// operations that buttons, animation events and messages may call by name. The loader, the
// template copier, the lint and the scene dump all read this; nothing is written per type by hand.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_uses.h"
#include "engine/core/operation_argument.h"

namespace tw {

class Behaviour;
class EntityRemap;
class FieldResolver;
template <class T> class TypeBuilder;

// clang-tidy 14 finds a throw in the implicit moves, which only move strings, functions and JSON values,
// each of them noexcept.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct FieldInfo {
  std::string name;
  std::string typeName;         // "int", "float", "vec3", "entity", "ref<WaveCounter>", "array<int>", ...
  nlohmann::json defaultValue;  // as a freshly built behaviour has it
  // Run-time state: what the behaviour keeps while the game runs (a counter, a flag, a reference
  // it finds for itself). Dumped and copied like any field, but level data may not set it.
  bool state = false;
  std::function<nlohmann::json(const Behaviour&)> dump;
  // Reads level data into the field; false with `error` saying what was expected.
  std::function<bool(Behaviour&, const nlohmann::json&, FieldResolver&, std::string& error)> read;
  // Copies the field from a template's behaviour to its copy, retargeting references inside the template.
  std::function<void(const Behaviour& from, Behaviour& to, const EntityRemap&)> copy;
  // Reports the templates and assets the field names (what a scene must have ready to show it).
  std::function<void(const Behaviour&, const FieldUses&)> uses;
  // What level data must hold beyond the type (a range, a reference that must be set, a template
  // carrying a behaviour; engine/core/field_rule.h), each checked by the lint on every loaded tree:
  // what was expected and what was there, or empty when the value is fine.
  std::vector<std::function<std::string(const Behaviour&)>> rules;
};

enum class ArgumentKind { None, Int, Float, Bool, String };
std::string_view ArgumentKindName(ArgumentKind kind);
// The kind of argument a value is, for checking it against an operation's.
ArgumentKind ArgumentKindOf(const OperationArgument& argument);

struct OperationInfo {
  std::string name;
  ArgumentKind argument = ArgumentKind::None;
  std::function<void(Behaviour&, const OperationArgument&)> call;
};

class TypeInfo {
 public:
  const std::string& Name() const { return _name; }
  const std::vector<FieldInfo>& Fields() const { return _fields; }
  const FieldInfo* FindField(std::string_view name) const;
  const OperationInfo* FindOperation(std::string_view name) const;
  std::unique_ptr<Behaviour> Create() const { return _create(); }

  // Calls an operation by name. An int argument is accepted where a float is expected; anything
  // else that does not match is refused with a message.
  bool Call(Behaviour& target, std::string_view operation, const OperationArgument& argument,
            std::string* error = nullptr) const;

 private:
  template <class T> friend class TypeBuilder;
  friend class TypeRegistry;

  std::string _name;
  std::function<std::unique_ptr<Behaviour>()> _create;
  std::vector<FieldInfo> _fields;
  std::vector<OperationInfo> _operations;
};

// Every behaviour type, by name. Filled once at start by the registration functions of the engine
// and of the game; registering a type twice keeps the first.
class TypeRegistry {
 public:
  template <class T> static const TypeInfo& Add();
  template <class T> static const TypeInfo& Of();
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();  // by name

 private:
  template <class T> static const TypeInfo*& Slot() {
    static const TypeInfo* info = nullptr;
    return info;
  }
  static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& Types();
  [[noreturn]] static void Unregistered(std::string_view name);
  // Another class already has the name: the loader could not tell them apart.
  [[noreturn]] static void DuplicateName(std::string_view name);
};

}  // namespace tw

#include "engine/core/type_builder.h"

namespace tw {

template <class T> const TypeInfo& TypeRegistry::Add() {
  if (const TypeInfo* existing = Slot<T>()) return *existing;
  if (Find(T::TypeName)) DuplicateName(T::TypeName);
  auto info = std::make_unique<TypeInfo>();
  info->_name = std::string(T::TypeName);
  info->_create = [] { return std::unique_ptr<Behaviour>(new T()); };
  TypeBuilder<T> builder(*info);
  T::Describe(builder);
  builder.CaptureDefaults();
  const TypeInfo* stored = info.get();
  Types()[info->_name] = std::move(info);
  Slot<T>() = stored;
  return *stored;
}

template <class T> const TypeInfo& TypeRegistry::Of() {
  const TypeInfo* info = Slot<T>();
  if (!info) Unregistered(T::TypeName);
  return *info;
}

}  // namespace tw
