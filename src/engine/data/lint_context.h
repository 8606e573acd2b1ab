#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/data_error.h"

namespace tw {

class Behaviour;
class Entity;
struct FieldInfo;

// What a lint rule needs to walk one scene or template and report what it finds there, with the
// entity paths written as the level data writes them.
class LintContext {
 public:
  LintContext(const Template& prototype, bool isScene, DataErrors& errors)
      : _prototype(prototype), _isScene(isScene), _errors(errors) {}

  const Template& Prototype() const { return _prototype; }
  bool IsScene() const { return _isScene; }
  DataErrors& Errors() const { return _errors; }

  // Every entity of the file's tree, parents before children; a scene's root, which only stands for
  // the scene, included.
  void ForEachEntity(const std::function<void(Entity&)>& visit) const;
  // The path the loader names an entity by: from the scene's roots, or from a template's own root.
  std::string PathOf(const Entity& entity) const;
  // A field as the trace shows it: references as paths from the file's top, a missing one as null.
  static nlohmann::json FieldValue(const Behaviour& behaviour, std::string_view field);
  // The entity that a set entity reference of the file names, or null.
  Entity* Referenced(const Behaviour& behaviour, std::string_view field) const;

  void Error(const Behaviour& behaviour, std::string field, std::string message) const;
  // An error on a field, placed where the file writes its value (the loader's own errors are
  // placed so); nowhere for a field the file leaves unwritten.
  void ErrorAt(const Behaviour& behaviour, const FieldInfo& field, std::string message) const;
  // True when the field is set; otherwise one "must be set" error.
  bool RequireSet(const Behaviour& behaviour, std::string_view field) const;

  // A template field whose user copies the template and relies on what `carries` finds on the
  // copy's root, decided as the rule runs (where the behaviour is known when the field is
  // described, Carrying<T> on the field says so instead): true when it names a loaded template
  // whose root passes; otherwise one error that names the template, what it lacks (`needed`) and
  // what goes wrong without it (`why`). Unset, it is a "must be set" error, unless the user does
  // without (`mayBeUnset`).
  bool RequireTemplateCarrying(const Behaviour& user, std::string_view field, const TemplateRef& source,
                               std::string_view needed, std::string_view why, bool mayBeUnset,
                               const std::function<bool(const Entity& root)>& carries) const;

 private:
  const Template& _prototype;
  bool _isScene;
  DataErrors& _errors;
};

}  // namespace tw
