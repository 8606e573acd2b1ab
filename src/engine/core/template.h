#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/core/entity_handle.h"

namespace tw {

class Behaviour;
class Entity;
struct FieldInfo;

// A stored entity tree that is copied into the scene on demand. Its root is a prototype: it lives
// outside every scene and never ticks.
class Template {
 public:
  // Line and column, counted from 1, of each field value the file writes, by behaviour and field.
  using FieldPlaces = std::map<std::pair<const Behaviour*, const FieldInfo*>, std::pair<int, int>>;

  Template(std::string name, std::string file, Entity* root) : _name(std::move(name)), _file(std::move(file)), _root(root) {}

  const std::string& Name() const { return _name; }
  const std::string& File() const { return _file; }
  // Null while the template is still being read, or for good if it had errors.
  Entity* Root() const { return _root; }

  // Where the file writes a field of one of its tree's behaviours: line and column, counted from
  // 1. {0, 0} for a field the file leaves at its default or takes from a template it places, and
  // for every field unless the lint read the file (a game's loads have no use for them).
  std::pair<int, int> WhereWritten(const Behaviour& behaviour, const FieldInfo& field) const {
    const auto it = _written.find({&behaviour, &field});
    return it == _written.end() ? std::pair<int, int>{0, 0} : it->second;
  }

 private:
  friend class LevelData;
  std::string _name;
  std::string _file;
  Entity* _root;
  FieldPlaces _written;
};

// A level-data field that names a template.
class TemplateRef {
 public:
  TemplateRef() = default;
  TemplateRef(const Template* target) : _template(target) {}
  const Template* Get() const { return _template; }
  explicit operator bool() const { return _template != nullptr; }
  const Template* operator->() const { return _template; }
  friend bool operator==(const TemplateRef&, const TemplateRef&) = default;

 private:
  const Template* _template = nullptr;
};

}  // namespace tw
