#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"

namespace tw::game {

// The pieces that cover a level until the player dismisses them. Until then the level controller
// takes no taps on the grid; the flag is program-wide so it outlives the scene.
class Transition final : public Behaviour {
  TW_BEHAVIOUR(Transition)

 public:
  static void Describe(TypeBuilder<Transition>& type);

  static bool IsClosed() { return _closed; }
  // Bound to the transition's own control: dismisses it once the tap is released.
  void Close();

  static void Reset();

 protected:
  void OnCreate() override;

 private:
  Routine CloseThis();
  void ShowParts(bool show);

  std::vector<EntityHandle> _partsOfTransition;

  static bool _closed;
};

}  // namespace tw::game
