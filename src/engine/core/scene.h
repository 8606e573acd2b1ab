#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_system.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"

namespace tw {

// The live world: owns its entities, calls the behaviours' hooks, runs the tick.
class Scene {
 public:
  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  // The name of the scene file that was loaded last (set by the scene loader).
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // --- Building -----------------------------------------------------------------------------
  // An empty entity, active, under `parent` or at the root.
  Entity* CreateEntity(std::string name, Entity* parent = nullptr);
  // Copies of a template: at its own position, at a world position and rotation, or as a child.
  Entity* Instantiate(const Template& source);
  Entity* Instantiate(const Template& source, Vec3 position, float rotationDegrees);
  Entity* Instantiate(const Template& source, Entity* parent);
  // Copies a prototype tree into this scene and brings it to life.
  Entity* InstantiatePrototype(const Entity& prototype, Entity* parent);
  // Copies prototypes as one, so references between them hold in the copies, and brings them to
  // life at the root in order: what a scene load does with the scene's roots.
  std::vector<Entity*> InstantiatePrototypes(const std::vector<Entity*>& prototypes);
  // Ends the entity and its children now; memory is reclaimed at the end of the tick.
  void Destroy(Entity* entity);
  // Destroys every root that is not marked persistent (what a scene load does first).
  void DestroyAllExceptPersistent();

  // --- Finding ------------------------------------------------------------------------------
  // The first behaviour of a kind in creation order, by default only on active entities.
  template <class T> T* FindBehaviour(bool includeInactive = false) const;
  template <class T> std::vector<T*> FindBehaviours(bool includeInactive = false) const;
  // "UI/Panel/Money": a root by name, then children by name.
  Entity* Find(std::string_view path) const;
  // Every live entity the path names, where several siblings may share a name (spawned fish),
  // depth first in hierarchy order.
  std::vector<Entity*> FindAll(std::string_view path) const;
  std::vector<Entity*> Roots() const;

  // --- Running ------------------------------------------------------------------------------
  void Tick(double realSeconds);
  RoutineScheduler& Routines() { return _routines; }
  // The per-scene service of a kind, created on first use; phases run in creation order.
  template <class S> S& System();
  // Work to do at the end of this tick, before destruction (background scene loads).
  void AtEndOfTick(std::function<void()> work) { _endOfTick.push_back(std::move(work)); }
  // Whoever feeds the input state (the platform or a script) for the Input phase.
  void SetInputPhase(std::function<void()> feed) { _inputPhase = std::move(feed); }
  // A scene load just brought new entities to life: no frame is drawn until they have had their
  // first-tick calls, so the screen never shows a scene its behaviours have not yet set up.
  void HoldDrawingUntilStarted() { _drawingHeld = true; }
  bool DrawingHeld() const { return _drawingHeld; }

  // --- Used by Entity and Behaviour -----------------------------------------------------------
  void WakeBehaviours(Entity& entity);   // it became active in the hierarchy
  void SleepBehaviours(Entity& entity);  // it became inactive
  void EnableBehaviour(Behaviour& behaviour);
  void DisableBehaviour(Behaviour& behaviour);
  void AdoptBehaviour(Behaviour& behaviour);  // added to a live entity
  void Reparent(Entity& entity, Entity* parent);
  // Tells the live behaviours of `to` that one of its areas began or stopped touching another.
  void DeliverContact(Entity& to, const TriggerContact& contact, bool entered);

 private:
  void BringToLife(Entity& root);
  void CollectSubtree(Entity& root, std::vector<Entity*>& out) const;
  void RunPhase(TickPhase phase);
  void CallFirstTicks();
  void CallTicks();
  void Reclaim();

  std::string _name;
  std::vector<Entity*> _roots;
  std::vector<Behaviour*> _behaviours;  // creation order: ticks, first-tick calls and searches
  std::vector<Entity*> _destroyed;
  RoutineScheduler _routines;
  std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> _systems;
  std::vector<std::function<void()>> _endOfTick;
  std::function<void()> _inputPhase;
  bool _drawingHeld = false;
};

template <class T> T* Scene::FindBehaviour(bool includeInactive) const {
  for (Behaviour* behaviour : _behaviours) {
    Entity* entity = behaviour->GetEntity();
    if (entity->IsDestroyed() || (!includeInactive && !entity->ActiveInHierarchy())) continue;
    if (auto* typed = dynamic_cast<T*>(behaviour)) return typed;
  }
  return nullptr;
}

template <class T> std::vector<T*> Scene::FindBehaviours(bool includeInactive) const {
  std::vector<T*> found;
  for (Behaviour* behaviour : _behaviours) {
    Entity* entity = behaviour->GetEntity();
    if (entity->IsDestroyed() || (!includeInactive && !entity->ActiveInHierarchy())) continue;
    if (auto* typed = dynamic_cast<T*>(behaviour)) found.push_back(typed);
  }
  return found;
}

template <class S> S& Scene::System() {
  for (auto& [type, system] : _systems) {
    if (type == std::type_index(typeid(S))) return static_cast<S&>(*system);
  }
  auto created = std::make_unique<S>(*this);
  S& result = *created;
  _systems.emplace_back(std::type_index(typeid(S)), std::move(created));
  return result;
}

}  // namespace tw
