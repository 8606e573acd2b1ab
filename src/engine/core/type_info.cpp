/*
 * Finds behaviour types, their fields and their operations by name, and calls an operation once
 * its argument has been checked. TypeRegistry::Add fills the map behind Types(), which Find and
 * All read; it must run for a type before Of, or Unregistered ends the program. Each TypeInfo sits
 * in its own unique_ptr and is not removed, so pointers to it stay good as the map grows.
 */
#include "engine/core/type_info.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/behaviour.h"

namespace tw {

std::string_view ArgumentKindName(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::None: return "no argument";
    case ArgumentKind::Int: return "an int";
    case ArgumentKind::Float: return "a float";
    case ArgumentKind::Bool: return "a bool";
    case ArgumentKind::String: return "a string";
  }
  return "?";
}

// The result points into _fields, so it holds only while no field is added.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const FieldInfo& field : _fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
  for (const OperationInfo& operation : _operations) {
    if (operation.name == name) return &operation;
  }
  return nullptr;
}

ArgumentKind ArgumentKindOf(const OperationArgument& argument) {
  // Positions in the OperationArgument variant: reordering its alternatives would change the kinds
  // without a compile error. Index 0 falls to None.
  switch (argument.index()) {
    case 1: return ArgumentKind::Int;
    case 2: return ArgumentKind::Float;
    case 3: return ArgumentKind::Bool;
    case 4: return ArgumentKind::String;
    default: return ArgumentKind::None;
  }
}

bool TypeInfo::Call(Behaviour& target, std::string_view operation, const OperationArgument& argument,
                    std::string* error) const {
  const OperationInfo* info = FindOperation(operation);
  if (!info) {
    if (error) *error = _name + " has no operation '" + std::string(operation) + "'";
    return false;
  }
  const ArgumentKind given = ArgumentKindOf(argument);
  if (given == info->argument) {
    info->call(target, argument);
    return true;
  }
  // Only this widening is done: an int 3 reaches the operation as 3.0f, while a float given for an
  // int is refused below.
  if (info->argument == ArgumentKind::Float && given == ArgumentKind::Int) {
    info->call(target, OperationArgument(static_cast<float>(std::get<int>(argument))));
    return true;
  }
  if (error) {
    *error = _name + "." + info->name + " takes " + std::string(ArgumentKindName(info->argument)) + ", given " +
             std::string(ArgumentKindName(given));
  }
  return false;
}

std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& TypeRegistry::Types() {
  static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types;
  return types;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> all;
  for (const auto& [name, info] : Types()) all.push_back(info.get());
  return all;
}

void TypeRegistry::Unregistered(std::string_view name) {
  // A string_view need not end in NUL, so the length goes along as the int that %.*s takes.
  std::fprintf(stderr, "internal error: behaviour type %.*s used before it was registered\n", static_cast<int>(name.size()),
               name.data());
  std::abort();
}

void TypeRegistry::DuplicateName(std::string_view name) {
  std::fprintf(stderr, "internal error: two behaviour types are named %.*s; each needs a name of its own\n",
               static_cast<int>(name.size()), name.data());
  std::abort();
}

}  // namespace tw
