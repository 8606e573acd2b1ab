/*
 * Connects a behaviour to the scene its entity is in: enabling and routines are passed on to that
 * scene, and without one these calls do no more than store the flag or return.
 */
#include "engine/core/behaviour.h"

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/type_info.h"

namespace tw {

Scene* Behaviour::GetScene() const { return _entity ? _entity->GetScene() : nullptr; }

std::string Behaviour::Label() const {
  const TypeInfo& type = Type();
  int ordinal = 0;
  if (_entity) {
    for (const auto& other : _entity->Behaviours()) {
      // Counts same-type behaviours up to and including this one: the third Mover gets 3 and reads
      // "Mover#3", while the first gets 1 and stays "Mover".
      if (other->Type().Name() == type.Name()) ++ordinal;
      if (other.get() == this) break;
    }
  }
  return ordinal <= 1 ? type.Name() : type.Name() + "#" + std::to_string(ordinal);
}

void Behaviour::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  Scene* scene = GetScene();
  // The flag is already stored, but the scene is told only for a living, visible entity.
  if (!scene || !_entity->_alive || _entity->IsDestroyed() || !_entity->ActiveInHierarchy()) return;
  if (enabled) {
    scene->EnableBehaviour(*this);
  } else {
    scene->DisableBehaviour(*this);
  }
}

bool Behaviour::IsActiveAndEnabled() const {
  return _enabled && _entity && !_entity->IsDestroyed() && _entity->ActiveInHierarchy();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
  Scene* scene = GetScene();
  // A hidden or destroyed entity runs no routines; the routine is dropped unstarted.
  if (!scene || _entity->IsDestroyed() || !_entity->ActiveInHierarchy()) return 0;
  return scene->Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
  if (Scene* scene = GetScene()) scene->Routines().Stop(id);
}

void Behaviour::StopAllRoutines() {
  if (Scene* scene = GetScene()) scene->Routines().StopAllOf(*this);
}

}  // namespace tw
