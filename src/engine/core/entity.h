#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/entity_handle.h"
#include "engine/core/operation_argument.h"
#include "engine/core/vec.h"

namespace tw {

class Behaviour;
class Scene;

// A live object of the scene (or, for templates, of a prototype tree that never ticks): name, tag,
// active flag, transform, parent and children, and its behaviours in order.
class Entity {
 public:
  Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  ~Entity();

  EntityHandle Handle() const { return EntityHandle(this); }
  Scene* GetScene() const { return _scene; }
  bool IsPrototype() const { return _scene == nullptr; }
  bool IsDestroyed() const { return _destroyed; }

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }

  // Own flag, and whether it and all its ancestors are active.
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // Transform: position and scale are 3D so the game can keep a z; rotation is about z, in degrees.
  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vec3 position) { _localPosition = position; }
  float LocalRotation() const { return _localRotation; }
  void SetLocalRotation(float degrees) { _localRotation = degrees; }
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 scale) { _localScale = scale; }

  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 position);
  float WorldRotation() const;
  void SetWorldRotation(float degrees);
  Vec3 WorldScale() const;  // product of the scales up the hierarchy
  // Maps a point in this entity's local space to world space, and back.
  Vec3 LocalToWorld(Vec3 local) const;
  Vec3 WorldToLocal(Vec3 world) const;

  Entity* Parent() const { return _parent; }
  // Moves this entity under another (nullptr: to the scene root), keeping its local transform.
  void SetParent(Entity* parent);
  // Children that are not destroyed, in order. A copy, so destroying while iterating is safe.
  std::vector<Entity*> Children() const;
  std::size_t ChildCount() const;
  // A direct child by name, or a descendant by a path such as "Panel/Money".
  Entity* FindChild(std::string_view nameOrPath) const;
  // Path from the scene root: "UI/Panel/Money".
  std::string Path() const;
  bool IsDescendantOf(const Entity* ancestor) const;

  // Behaviours, in the order they were added.
  const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return _behaviours; }
  Behaviour* BehaviourAt(std::size_t index) const;
  template <class T> T* GetBehaviour() const;
  template <class T> std::vector<T*> GetBehaviours() const;
  template <class T> T* AddBehaviour();
  Behaviour* AddBehaviour(std::unique_ptr<Behaviour> behaviour);

  // Calls the operation of that name on every behaviour of this entity whose type has it.
  // Returns how many behaviours took it.
  int SendMessage(std::string_view operation, const OperationArgument& argument = {});

  // Survives scene loads (the root of this entity's tree is what survives).
  void MarkPersistent();
  bool IsPersistent() const { return _persistent; }

  void Destroy();

 private:
  friend class Scene;
  friend class EntityPool;
  friend class EntityCopier;
  friend class EntityCopierImpl;
  friend class Behaviour;

  void RefreshActiveInHierarchy(bool parentActive);

  std::uint32_t _slot = EntityHandle::NullIndex;
  Scene* _scene = nullptr;
  std::string _name;
  std::string _tag = "Untagged";
  bool _activeSelf = true;
  bool _activeInHierarchy = false;  // false until the scene brings it to life
  bool _destroyed = false;
  bool _persistent = false;
  bool _alive = false;  // created in a scene: hooks may run
  Vec3 _localPosition;
  float _localRotation = 0;
  Vec3 _localScale{1, 1, 1};
  Entity* _parent = nullptr;
  std::vector<Entity*> _children;
  std::vector<std::unique_ptr<Behaviour>> _behaviours;
};

}  // namespace tw

#include "engine/core/behaviour.h"

namespace tw {

template <class T> T* Entity::GetBehaviour() const {
  for (const auto& behaviour : _behaviours) {
    if (auto* typed = dynamic_cast<T*>(behaviour.get())) return typed;
  }
  return nullptr;
}

template <class T> std::vector<T*> Entity::GetBehaviours() const {
  std::vector<T*> found;
  for (const auto& behaviour : _behaviours) {
    if (auto* typed = dynamic_cast<T*>(behaviour.get())) found.push_back(typed);
  }
  return found;
}

template <class T> T* Entity::AddBehaviour() { return static_cast<T*>(AddBehaviour(std::make_unique<T>())); }

}  // namespace tw

namespace tw {

template <class T> Ref<T>::Ref(T* behaviour) {
  if (behaviour && behaviour->GetEntity()) {
    _entity = behaviour->GetEntity()->Handle();
    _index = behaviour->IndexOnEntity();
  }
}

template <class T> T* Ref<T>::Get() const {
  Entity* entity = _entity.Get();
  return entity ? static_cast<T*>(entity->BehaviourAt(_index)) : nullptr;
}

}  // namespace tw
