#include "game/frontend/transition.h"

#include "engine/core/entity.h"
#include "engine/core/static_state.h"
#include "engine/input/input.h"
#include "game/frontend/help_banners.h"

namespace tw::game {

bool Transition::_closed = false;

void Transition::Describe(TypeBuilder<Transition>& type) {
  type.Field("_partsOfTransition", &Transition::_partsOfTransition);
  type.Operation("Close", &Transition::Close);
}

void Transition::OnCreate() {
  ShowParts(true);
  _closed = false;
}

void Transition::Close() { StartRoutine(CloseThis()); }

Routine Transition::CloseThis() {
  // A button clicks on the release itself, so that tick counts: otherwise the player would need
  // a second tap to get past the cover.
  if (!Input::PointerReleased()) co_await WaitUntil([] { return Input::PointerReleased(); });
  // Past the fixed step the tap is over for everyone, so it can never reach the grid.
  co_await WaitFixedStep();
  HelpBanners::ShowBuildBanner();
  ShowParts(false);
  _closed = true;
}

void Transition::ShowParts(bool show) {
  for (const EntityHandle& part : _partsOfTransition) {
    if (Entity* entity = part.Get()) entity->SetActive(show);
  }
}

void Transition::Reset() { _closed = false; }

TW_STATIC_RESET(Transition::Reset)

}  // namespace tw::game
