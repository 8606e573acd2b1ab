#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"

namespace tw::game {

// A collaborator looked up the first time it is needed and kept from then on. A behaviour may be
// asked before its first tick (a menu, a pair being built), so it cannot count on its own start
// having found it; and one that was absent then is looked for again next time.

// On the behaviour's own entity.
template <class T> T* FoundOnEntity(const Behaviour& self, Ref<T>& kept) {
  if (!kept) kept = self.GetEntity()->GetBehaviour<T>();
  return kept.Get();
}

// Anywhere in the behaviour's scene.
template <class T> T* FoundInScene(const Behaviour& self, Ref<T>& kept) {
  if (!kept) kept = self.GetScene()->FindBehaviour<T>();
  return kept.Get();
}

}  // namespace tw::game
