/*
 * Copies in two passes that share a map from source to copy and a list of behaviour pairs.
 * CopyNode builds the whole tree with freshly created behaviours and fills both; CopyAll then
 * copies the registered fields, translating references through the map.
 */
#include "engine/core/entity_copier.h"

#include <unordered_map>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/entity_pool.h"
#include "engine/core/field_resolver.h"
#include "engine/core/type_info.h"

namespace tw {

namespace {

class CopyRemap final : public EntityRemap {
 public:
  Entity* Map(Entity* source) const override {
    auto it = _map.find(source);
    return it == _map.end() ? source : it->second;
  }
  std::unordered_map<Entity*, Entity*> _map;
};

struct BehaviourPair {
  const Behaviour* from;
  Behaviour* to;
};

}  // namespace

class EntityCopierImpl {
 public:
  static Entity* CopyNode(const Entity& source, Scene* scene, Entity* parent, CopyRemap& remap,
                          std::vector<BehaviourPair>& pairs) {
    // The alive, persistent and active-in-hierarchy flags are not copied, so they keep a new
    // entity's defaults.
    Entity* copy = EntityPool::Create();
    copy->_scene = scene;
    copy->_name = source._name;
    copy->_tag = source._tag;
    copy->_activeSelf = source._activeSelf;
    copy->_localPosition = source._localPosition;
    copy->_localRotation = source._localRotation;
    copy->_localScale = source._localScale;
    copy->_parent = parent;
    if (parent) parent->_children.push_back(copy);
    remap._map[const_cast<Entity*>(&source)] = copy;
    for (const auto& behaviour : source._behaviours) {
      std::unique_ptr<Behaviour> made = behaviour->Type().Create();
      made->_enabled = behaviour->_enabled;
      made->_entity = copy;
      // Every behaviour is copied in order, so its index matches the source's; remapping a Ref
      // depends on that.
      made->_index = static_cast<std::uint32_t>(copy->_behaviours.size());
      // The raw pointer is taken before the move and stays valid, as moving a unique_ptr leaves
      // the object in place.
      pairs.push_back({behaviour.get(), made.get()});
      copy->_behaviours.push_back(std::move(made));
    }
    for (const Entity* child : source._children) {
      if (!child->_destroyed) CopyNode(*child, scene, copy, remap, pairs);
    }
    return copy;
  }
};

Entity* EntityCopier::Copy(const Entity& source, Scene* scene) {
  // One source gives exactly one root, so front() has an element.
  return CopyAll({const_cast<Entity*>(&source)}, scene).front();
}

std::vector<Entity*> EntityCopier::CopyAll(const std::vector<Entity*>& sources, Scene* scene) {
  CopyRemap remap;
  std::vector<BehaviourPair> pairs;
  std::vector<Entity*> roots;
  roots.reserve(sources.size());
  for (const Entity* source : sources) roots.push_back(EntityCopierImpl::CopyNode(*source, scene, nullptr, remap, pairs));
  // Fields second, once every entity of the copy exists to be pointed at.
  for (const BehaviourPair& pair : pairs) {
    for (const FieldInfo& field : pair.from->Type().Fields()) field.copy(*pair.from, *pair.to, remap);
  }
  return roots;
}

}  // namespace tw
