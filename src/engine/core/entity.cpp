/*
 * World values are worked out on demand by walking the parent chain, so a change to a local
 * transform shows in all descendants at once. Active state is cached instead:
 * RefreshActiveInHierarchy recomputes it from the top down when a live entity's own flag flips.
 * Waking, sleeping, reparenting inside a scene and destruction are handed to the scene, while
 * entities without one have their links edited directly.
 */
#include "engine/core/entity.h"

#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/type_info.h"

namespace tw {

namespace {
// Counterclockwise about z, which passes through: (1, 0) by 90 degrees gives (0, 1).
Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
Vec3 Multiply(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 Divide(Vec3 a, Vec3 b) {
  // A zero scale has no inverse; the axis becomes 0 rather than infinity or NaN.
  auto safe = [](float n, float d) { return d == 0 ? 0.0f : n / d; };
  return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

Entity::~Entity() = default;

void Entity::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  // Before the entity is alive, or once destroyed, only the flag is stored: no hooks run and the
  // cached state stays as it was.
  if (!_alive || _destroyed) return;
  RefreshActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

// A child whose own flag is off stays inactive whatever its parent does, so it gets no hook.
// Parents switch before their children.
void Entity::RefreshActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && _activeSelf;
  if (now != _activeInHierarchy) {
    // Stored before the hooks run, so they see the new state. If a hook toggles it again, the
    // children below receive this member's latest value, not `now`.
    _activeInHierarchy = now;
    if (now) {
      _scene->WakeBehaviours(*this);
    } else {
      _scene->SleepBehaviours(*this);
    }
    if (_destroyed) return;
  }
  // Hooks may have changed the children: iterate a copy.
  for (Entity* child : Children()) child->RefreshActiveInHierarchy(_activeInHierarchy);
}

// Each level scales, then rotates, then translates. With scale 2, rotation 90 and position (5, 0),
// the point (1, 0) goes to (2, 0), (0, 2), then (5, 2).
Vec3 Entity::LocalToWorld(Vec3 local) const {
  Vec3 point = local;
  for (const Entity* e = this; e; e = e->_parent) {
    point = Rotate(Multiply(point, e->_localScale), e->_localRotation) + e->_localPosition;
  }
  return point;
}

// Undoes LocalToWorld in reverse: the recursion takes off the outermost ancestor first, then each
// level its translation, rotation and scale.
Vec3 Entity::WorldToLocal(Vec3 world) const {
  Vec3 point = _parent ? _parent->WorldToLocal(world) : world;
  return Divide(Rotate(point - _localPosition, -_localRotation), _localScale);
}

Vec3 Entity::WorldPosition() const { return _parent ? _parent->LocalToWorld(_localPosition) : _localPosition; }

void Entity::SetWorldPosition(Vec3 position) { _localPosition = _parent ? _parent->WorldToLocal(position) : position; }

// A plain sum, not wrapped: 350 under 20 gives 370.
float Entity::WorldRotation() const {
  float rotation = 0;
  for (const Entity* e = this; e; e = e->_parent) rotation += e->_localRotation;
  return rotation;
}

void Entity::SetWorldRotation(float degrees) { _localRotation = degrees - (_parent ? _parent->WorldRotation() : 0.0f); }

Vec3 Entity::WorldScale() const {
  Vec3 scale = _localScale;
  for (const Entity* e = _parent; e; e = e->_parent) scale = Multiply(scale, e->_localScale);
  return scale;
}

void Entity::SetParent(Entity* parent) {
  // Refused: no change, a loop, or a dead parent that is about to be freed.
  if (parent == _parent || parent == this) return;
  if (parent && (parent->IsDescendantOf(this) || parent->_destroyed)) return;
  if (_scene) {
    _scene->Reparent(*this, parent);
  } else {
    // Both sides of the link must change together; the entity becomes the new parent's last child.
    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (parent) parent->_children.push_back(this);
  }
}

std::vector<Entity*> Entity::Children() const {
  std::vector<Entity*> children;
  children.reserve(_children.size());
  for (Entity* child : _children) {
    if (!child->_destroyed) children.push_back(child);
  }
  return children;
}

std::size_t Entity::ChildCount() const {
  std::size_t count = 0;
  for (const Entity* child : _children) count += child->_destroyed ? 0 : 1;
  return count;
}

// Takes one path segment a round, without backtracking: the first live child of that name is
// followed even if a later namesake holds the rest of the path. An empty path gives nullptr.
Entity* Entity::FindChild(std::string_view nameOrPath) const {
  const Entity* current = this;
  while (current && !nameOrPath.empty()) {
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view name = nameOrPath.substr(0, slash);
    const Entity* next = nullptr;
    for (const Entity* child : current->_children) {
      if (!child->_destroyed && child->_name == name) {
        next = child;
        break;
      }
    }
    current = next;
    nameOrPath = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
  }
  return const_cast<Entity*>(current == this ? nullptr : current);
}

std::string Entity::Path() const {
  std::string path = _name;
  for (const Entity* e = _parent; e; e = e->_parent) path = e->_name + "/" + path;
  return path;
}

bool Entity::IsDescendantOf(const Entity* ancestor) const {
  for (const Entity* e = _parent; e; e = e->_parent) {
    if (e == ancestor) return true;
  }
  return false;
}

Behaviour* Entity::BehaviourAt(std::size_t index) const {
  return index < _behaviours.size() ? _behaviours[index].get() : nullptr;
}

Behaviour* Entity::AddBehaviour(std::unique_ptr<Behaviour> behaviour) {
  Behaviour* added = behaviour.get();
  added->_entity = this;
  // Must equal the position in _behaviours, since Ref finds its behaviour again by this index.
  added->_index = static_cast<std::uint32_t>(_behaviours.size());
  _behaviours.push_back(std::move(behaviour));
  if (_alive && !_destroyed) _scene->AdoptBehaviour(*added);
  return added;
}

int Entity::SendMessage(std::string_view operation, const OperationArgument& argument) {
  int taken = 0;
  // Indexed, with the size read each round, because an operation may add behaviours and reallocate
  // the vector; those added are called too. Stops once an operation destroys the entity.
  for (std::size_t i = 0; i < _behaviours.size() && !_destroyed; ++i) {
    Behaviour& behaviour = *_behaviours[i];
    const TypeInfo& type = behaviour.Type();
    if (!type.FindOperation(operation)) continue;
    std::string error;
    if (type.Call(behaviour, operation, argument, &error)) {
      ++taken;
    } else {
      // It has the operation but not for this argument: a data mistake that must not pass unseen.
      Log::Error(Path() + ": " + error);
    }
  }
  return taken;
}

void Entity::MarkPersistent() {
  Entity* root = this;
  while (root->_parent) root = root->_parent;
  root->_persistent = true;
}

void Entity::Destroy() {
  if (_scene) _scene->Destroy(this);
}

}  // namespace tw
