/*
 * Keeps a scene's entity tree and drives it through each tick. New entities, empty or copied, are
 * linked under a parent or at the root and then pass through BringToLife, which lists their
 * behaviours and wakes the active ones. Destruction takes two steps: Destroy marks a subtree and
 * runs its hooks at once, while the pointers stay in the tree and the behaviour list until Reclaim
 * drops them near the end of Tick. Hooks may create or destroy entities midway, so much of the
 * code checks the flags again after calling one.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/entity_copier.h"
#include "engine/core/entity_pool.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace tw {

Scene::Scene() = default;

Scene::~Scene() {
  // Tearing down the program or a test: no hooks, just free everything this scene owns.
  _routines.StopAll();
  // Systems go first, while the entities they may point to are still in memory.
  _systems.clear();
  std::vector<Entity*> all;
  for (Entity* root : _roots) CollectSubtree(*root, all);
  for (Entity* entity : all) {
    entity->_destroyed = true;
    EntityPool::Retire(entity);
  }
  EntityPool::Reclaim();
}

Entity* Scene::CreateEntity(std::string name, Entity* parent) {
  Entity* entity = EntityPool::Create();
  entity->_scene = this;
  entity->_name = std::move(name);
  // A dead parent is freed at the end of the tick: like a copy, the entity starts at the root.
  if (parent && !parent->IsDestroyed()) {
    entity->_parent = parent;
    parent->_children.push_back(entity);
  } else {
    _roots.push_back(entity);
  }
  BringToLife(*entity);
  return entity;
}

namespace {
bool Copyable(const Template& source) {
  if (source.Root()) return true;
  Log::Error("cannot copy template '" + source.Name() + "': it did not load");
  return false;
}
}  // namespace

Entity* Scene::Instantiate(const Template& source) {
  return Copyable(source) ? InstantiatePrototype(*source.Root(), nullptr) : nullptr;
}

Entity* Scene::Instantiate(const Template& source, Vec3 position, float rotationDegrees) {
  if (!Copyable(source)) return nullptr;
  Entity* copy = EntityCopier::Copy(*source.Root(), this);
  // The copy has no parent, so its local values are its world values. They are set before
  // BringToLife so that OnCreate and OnEnable already see the final place.
  copy->_localPosition = position;
  copy->_localRotation = rotationDegrees;
  _roots.push_back(copy);
  BringToLife(*copy);
  return copy;
}

Entity* Scene::Instantiate(const Template& source, Entity* parent) {
  return Copyable(source) ? InstantiatePrototype(*source.Root(), parent) : nullptr;
}

Entity* Scene::InstantiatePrototype(const Entity& prototype, Entity* parent) {
  Entity* copy = EntityCopier::Copy(prototype, this);
  if (parent && !parent->IsDestroyed()) {
    copy->_parent = parent;
    parent->_children.push_back(copy);
  } else {
    _roots.push_back(copy);
  }
  BringToLife(*copy);
  return copy;
}

// Roots are linked and woken one at a time, so an earlier root's hooks run before a later one is
// in _roots. The result keeps roots that were destroyed on the way; callers must check for them.
std::vector<Entity*> Scene::InstantiatePrototypes(const std::vector<Entity*>& prototypes) {
  std::vector<Entity*> copies = EntityCopier::CopyAll(prototypes, this);
  for (Entity* copy : copies) {
    // An earlier root's hooks may already have destroyed a later one.
    if (copy->IsDestroyed()) continue;
    _roots.push_back(copy);
    BringToLife(*copy);
  }
  return copies;
}

// Parents come before their children, depth first: a root with children B and C, where B has a
// child D, gives root, B, D, C. Destroyed entities are included.
void Scene::CollectSubtree(Entity& root, std::vector<Entity*>& out) const {
  out.push_back(&root);
  for (Entity* child : root._children) CollectSubtree(*child, out);
}

void Scene::BringToLife(Entity& root) {
  std::vector<Entity*> subtree;
  CollectSubtree(root, subtree);
  // The whole tree is marked alive and its behaviours listed before any hook can run, so a hook
  // that searches for inactive behaviours too finds those further down.
  for (Entity* entity : subtree) {
    entity->_scene = this;
    entity->_alive = true;
    entity->_activeInHierarchy = false;
    for (auto& behaviour : entity->_behaviours) _behaviours.push_back(behaviour.get());
  }
  // Waking the root wakes the active part of the tree, parents before children.
  root.RefreshActiveInHierarchy(root._parent ? root._parent->_activeInHierarchy : true);
}

// On an inactive entity the behaviour is only listed; WakeBehaviours creates and enables it later.
void Scene::AdoptBehaviour(Behaviour& behaviour) {
  _behaviours.push_back(&behaviour);
  if (behaviour._entity->ActiveInHierarchy()) {
    if (!behaviour._created) {
      behaviour._created = true;
      behaviour.OnCreate();
    }
    if (behaviour._enabled && !behaviour._live && !behaviour._entity->IsDestroyed()) EnableBehaviour(behaviour);
  }
}

void Scene::WakeBehaviours(Entity& entity) {
  // Index loop: a hook may add behaviours to this entity.
  for (std::size_t i = 0; i < entity._behaviours.size(); ++i) {
    if (entity._destroyed || !entity._activeInHierarchy) return;
    Behaviour& behaviour = *entity._behaviours[i];
    if (!behaviour._created) {
      // Set before the call, so a hook that leads back here does not run OnCreate twice.
      behaviour._created = true;
      behaviour.OnCreate();
      if (entity._destroyed || !entity._activeInHierarchy) return;
    }
    if (behaviour._enabled && !behaviour._live) EnableBehaviour(behaviour);
  }
}

// Only _live is cleared. _enabled and _created stay as they are, so the next wake calls OnEnable
// again but not OnCreate.
void Scene::SleepBehaviours(Entity& entity) {
  _routines.StopAllOn(entity);
  for (std::size_t i = 0; i < entity._behaviours.size(); ++i) {
    Behaviour& behaviour = *entity._behaviours[i];
    if (behaviour._live) DisableBehaviour(behaviour);
  }
}

// Does not test _enabled or whether the entity is active; AdoptBehaviour and WakeBehaviours do
// that before calling.
void Scene::EnableBehaviour(Behaviour& behaviour) {
  if (behaviour._live) return;
  if (!behaviour._created) {
    behaviour._created = true;
    behaviour.OnCreate();
    if (behaviour._entity->_destroyed) return;
  }
  behaviour._live = true;
  behaviour.OnEnable();
}

void Scene::DisableBehaviour(Behaviour& behaviour) {
  if (!behaviour._live) return;
  behaviour._live = false;
  behaviour.OnDisable();
}

// The entity becomes the last of its new siblings. Its activity then follows the new parent, with
// the root counting as active; an entity not yet alive or already destroyed is moved without a
// refresh.
void Scene::Reparent(Entity& entity, Entity* parent) {
  if (entity._parent) {
    std::erase(entity._parent->_children, &entity);
  } else {
    std::erase(_roots, &entity);
  }
  entity._parent = parent;
  if (parent) {
    parent->_children.push_back(&entity);
  } else {
    _roots.push_back(&entity);
  }
  if (entity._alive && !entity._destroyed) {
    entity.RefreshActiveInHierarchy(parent ? parent->_activeInHierarchy : true);
  }
}

void Scene::Destroy(Entity* entity) {
  if (!entity || entity->_destroyed || entity->_scene != this) return;
  std::vector<Entity*> subtree;
  CollectSubtree(*entity, subtree);
  // Children destroyed earlier in this tick are still in the tree; they have had their hooks.
  std::erase_if(subtree, [](const Entity* e) { return e->_destroyed; });
  // Every handle reports the whole tree gone before any hook runs, so OnDestroy code that looks
  // around sees the world as it will be.
  for (Entity* e : subtree) {
    e->_destroyed = true;
    EntityPool::Retire(e);
    _destroyed.push_back(e);
  }
  // Each entity's behaviours all get OnDisable before the first of them gets OnDestroy. One that
  // never had OnCreate gets no OnDestroy.
  for (Entity* e : subtree) {
    _routines.StopAllOn(*e);
    for (auto& behaviour : e->_behaviours) {
      if (behaviour->_live) {
        behaviour->_live = false;
        behaviour->OnDisable();
      }
    }
    for (auto& behaviour : e->_behaviours) {
      if (behaviour->_created) behaviour->OnDestroy();
    }
  }
}

void Scene::DeliverContact(Entity& to, const TriggerContact& contact, bool entered) {
  // A contact hook may destroy or deactivate the entity or add behaviours to it, hence the index
  // and the check on each round.
  for (std::size_t i = 0; i < to._behaviours.size(); ++i) {
    if (to._destroyed || !to._activeInHierarchy) return;
    Behaviour& behaviour = *to._behaviours[i];
    if (!behaviour._live) continue;
    if (entered) {
      behaviour.OnTriggerEntered(contact);
    } else {
      behaviour.OnTriggerLeft(contact);
    }
  }
}

// Roots() returns a copy, so roots that hooks create meanwhile are not visited. Only the root's
// own flag counts: a persistent child goes with its root.
void Scene::DestroyAllExceptPersistent() {
  for (Entity* root : Roots()) {
    if (!root->_persistent) Destroy(root);
  }
}

// For "UI/Panel/Money" the root name is "UI" and FindChild gets "Panel/Money". If that root lacks
// the rest, the next root of the same name is tried.
Entity* Scene::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (Entity* root : _roots) {
    if (root->_destroyed || root->_name != rootName) continue;
    if (slash == std::string_view::npos) return root;
    if (Entity* found = root->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

std::vector<Entity*> Scene::FindAll(std::string_view path) const {
  std::vector<Entity*> found = Roots();
  // Each round keeps the entities matching one name, then moves on to their children: "Pond/Fish"
  // keeps the roots called Pond, then their children called Fish.
  while (true) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    std::erase_if(found, [name](const Entity* entity) { return entity->Name() != name; });
    if (slash == std::string_view::npos) return found;
    path = path.substr(slash + 1);
    std::vector<Entity*> children;
    for (const Entity* parent : found) {
      for (Entity* child : parent->Children()) children.push_back(child);
    }
    found = std::move(children);
  }
}

std::vector<Entity*> Scene::Roots() const {
  std::vector<Entity*> roots;
  for (Entity* root : _roots) {
    if (!root->_destroyed) roots.push_back(root);
  }
  return roots;
}

void Scene::RunPhase(TickPhase phase) {
  // A system created during the phase is appended to the list and still gets this phase.
  for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i].second->RunPhase(phase);
}

void Scene::CallFirstTicks() {
  // Behaviours added by an OnStart wait for the next tick. The list only grows here, since entries
  // are erased in Reclaim, so the indexes stay valid.
  const std::size_t count = _behaviours.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* behaviour = _behaviours[i];
    if (behaviour->_started || !behaviour->_live || behaviour->_entity->_destroyed) continue;
    behaviour->_started = true;
    behaviour->OnStart();
  }
}

void Scene::CallTicks() {
  // Behaviours added during this phase get their first tick next time round.
  const std::size_t count = _behaviours.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* behaviour = _behaviours[i];
    if (!behaviour->_started || !behaviour->_live || behaviour->_entity->_destroyed) continue;
    behaviour->OnTick();
  }
}

void Scene::Reclaim() {
  if (_destroyed.empty()) return;
  // The lists are cleaned while the entities can still be read; the pool frees them last.
  std::erase_if(_behaviours, [](Behaviour* b) { return b->_entity->_destroyed; });
  std::erase_if(_roots, [](Entity* e) { return e->_destroyed; });
  for (Entity* entity : _destroyed) {
    // Only the top of a destroyed tree has a live parent to be unlinked from; the links below it
    // go with the tree.
    if (entity->_parent && !entity->_parent->_destroyed) std::erase(entity->_parent->_children, entity);
  }
  _destroyed.clear();
  EntityPool::Reclaim();
}

void Scene::Tick(double realSeconds) {
  Time::BeginTick(realSeconds);
  if (_inputPhase) _inputPhase();
  RunPhase(TickPhase::Input);
  _drawingHeld = false;  // what a load brought in gets its first-tick calls now
  CallFirstTicks();
  CallTicks();
  _routines.ResumeReady();
  RunPhase(TickPhase::Contacts);
  RunPhase(TickPhase::Animation);
  RunPhase(TickPhase::UI);
  // End-of-tick work may queue more (a load whose scene loads another): run until none is left.
  while (!_endOfTick.empty()) {
    // Swapping leaves _endOfTick empty, so work queued by an item goes into the next round and
    // does not disturb this loop.
    std::vector<std::function<void()>> work;
    work.swap(_endOfTick);
    for (auto& item : work) item();
  }
  Reclaim();
  // Held when end-of-tick work called HoldDrawingUntilStarted; the next tick clears the flag
  // before its first-tick calls.
  if (!_drawingHeld) RunPhase(TickPhase::Drawing);
}

}  // namespace tw
