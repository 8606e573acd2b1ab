#pragma once

#include <vector>

namespace tw {

class Entity;
class Scene;

// Copies an entity tree field by field through the type registry. References from the tree to
// its own entities point into the copy; references outside it are kept.
class EntityCopier {
 public:
  // The copy belongs to `scene` but is not yet alive (no hooks have run); nullptr makes another
  // prototype (a template placed inside a scene or template file).
  static Entity* Copy(const Entity& source, Scene* scene);
  // Several trees copied as one, so references from one to another point into the copies too
  // (the roots of a scene file). The copies come back in order, each without a parent.
  static std::vector<Entity*> CopyAll(const std::vector<Entity*>& sources, Scene* scene);
};

}  // namespace tw
