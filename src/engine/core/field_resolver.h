#pragma once

#include <string>
#include <string_view>

namespace tw {

class Entity;
class Template;

// What a field needs from the loader to turn level data into references.
class FieldResolver {
 public:
  virtual ~FieldResolver() = default;
  // Each returns nullptr and says what was wrong in `error` when the name does not resolve.
  virtual Entity* ResolveEntity(std::string_view path, std::string& error) = 0;
  virtual const Template* ResolveTemplate(std::string_view name, std::string& error) = 0;
};

// While a template is copied: maps an entity of the template to its counterpart in the copy.
// Entities outside the template map to themselves.
class EntityRemap {
 public:
  virtual ~EntityRemap() = default;
  virtual Entity* Map(Entity* source) const = 0;
};

}  // namespace tw
