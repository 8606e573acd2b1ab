#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"

namespace tw::game {

// The card that introduces the tower kind a level brings: it pops up once the level's transition
// is dismissed and stays until the player presses it, or for `_seconds` of real time, so that a
// held game does not keep it up for ever. A press on the card is the card's: it never reaches the
// tile beneath. Levels that bring no kind leave `_introduces` false and show nothing.
class KindBanner final : public Behaviour {
  TW_BEHAVIOUR(KindBanner)

 public:
  static void Describe(TypeBuilder<KindBanner>& type);

  // Bound to the card itself: takes it down at once.
  void Dismiss();

  bool Shown() const { return _shown && !_dismissed; }

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  EntityHandle _card;
  bool _introduces = false;
  float _seconds = 6;
  bool _shown = false;
  bool _dismissed = false;
  float _left = 0;
};

}  // namespace tw::game
