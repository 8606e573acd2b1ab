#pragma once

#include <string>

#include "engine/core/entity_handle.h"

namespace tw {

class Entity;

// A stored entity tree that is copied into the scene on demand. Its root is a prototype: it lives
// outside every scene and never ticks.
class Template {
 public:
  Template(std::string name, std::string file, Entity* root) : _name(std::move(name)), _file(std::move(file)), _root(root) {}

  const std::string& Name() const { return _name; }
  const std::string& File() const { return _file; }
  // Null while the template is still being read, or for good if it had errors.
  Entity* Root() const { return _root; }

 private:
  friend class LevelData;
  std::string _name;
  std::string _file;
  Entity* _root;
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
