/*
 * Walks the entity tree of one prototype and appends what a rule finds wrong to the caller's error
 * list. RequireSet and Referenced read fields through FieldValue, so they judge the dumped JSON
 * form rather than the C++ member. Error and ErrorAt both name the entity with PathOf; ErrorAt
 * adds the line and column. The context holds references to the prototype and the list, so both
 * must outlive it.
 */
#include "engine/data/lint_context.h"

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/field_rule.h"
#include "engine/core/type_info.h"

namespace tw {

namespace {
void Visit(Entity& entity, const std::function<void(Entity&)>& visit) {
  visit(entity);
  for (Entity* child : entity.Children()) Visit(*child, visit);
}
}  // namespace

void LintContext::ForEachEntity(const std::function<void(Entity&)>& visit) const {
  if (Entity* root = _prototype.Root()) Visit(*root, visit);
}

std::string LintContext::PathOf(const Entity& entity) const {
  const Entity* root = _prototype.Root();
  std::string path = entity.Name();
  // Built upwards, each ancestor's name put in front. For Root > Reef > Fish a scene stops below
  // its root and gives "Reef/Fish", while a template gives "Root/Reef/Fish".
  for (const Entity* up = entity.Parent(); up && !(_isScene && up == root); up = up->Parent()) {
    path = up->Name() + "/" + path;
  }
  return path;
}

nlohmann::json LintContext::FieldValue(const Behaviour& behaviour, std::string_view field) {
  const FieldInfo* info = behaviour.Type().FindField(field);
  // A field name the type doesn't know gives null, just as an unset reference does, so a misspelt
  // name makes RequireSet report "must be set".
  return info ? info->dump(behaviour) : nlohmann::json();
}

Entity* LintContext::Referenced(const Behaviour& behaviour, std::string_view field) const {
  // References reach only entities of the same file, and the dump writes them from the top of the
  // file's tree, whose own name comes first.
  const nlohmann::json path = FieldValue(behaviour, field);
  Entity* top = _prototype.Root();
  if (!path.is_string() || !top) return nullptr;
  const std::string text = path.get<std::string>();
  const std::size_t slash = text.find('/');
  // Text without a slash can only mean the top itself. Otherwise the top's name is cut off, so
  // "Root/Reef/Fish" is looked up as "Reef/Fish" beneath it.
  if (slash == std::string::npos) return text == top->Name() ? top : nullptr;
  return top->FindChild(std::string_view(text).substr(slash + 1));
}

void LintContext::Error(const Behaviour& behaviour, std::string field, std::string message) const {
  _errors.push_back(
      DataError{_prototype.File(), PathOf(*behaviour.GetEntity()), behaviour.Label(), std::move(field), std::move(message)});
}

void LintContext::ErrorAt(const Behaviour& behaviour, const FieldInfo& field, std::string message) const {
  const auto [line, column] = _prototype.WhereWritten(behaviour, field);
  _errors.push_back(DataError{_prototype.File(), PathOf(*behaviour.GetEntity()), behaviour.Label(), field.name,
                              std::move(message), line, column});
}

bool LintContext::RequireSet(const Behaviour& behaviour, std::string_view field) const {
  if (!FieldValue(behaviour, field).is_null()) return true;
  Error(behaviour, std::string(field), "must be set");
  return false;
}

bool LintContext::RequireTemplateCarrying(const Behaviour& user, std::string_view field, const TemplateRef& source,
                                          std::string_view needed, std::string_view why, bool mayBeUnset,
                                          const std::function<bool(const Entity& root)>& carries) const {
  // An empty string is the sign that the template passed.
  std::string problem = CheckTemplateCarries(source, needed, why, mayBeUnset, carries);
  if (problem.empty()) return true;
  Error(user, std::string(field), std::move(problem));
  return false;
}

}  // namespace tw
