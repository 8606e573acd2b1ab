#include "game/frontend/kind_banner.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "game/audio/music_controller.h"
#include "game/frontend/transition.h"

namespace tw::game {

void KindBanner::Describe(TypeBuilder<KindBanner>& type) {
  type.Field("_card", &KindBanner::_card, Required{"the card that introduces the level's new tower kind"});
  type.Field("_introduces", &KindBanner::_introduces);
  type.Field("_seconds", &KindBanner::_seconds);
  type.StateField("_shown", &KindBanner::_shown);
  type.StateField("_dismissed", &KindBanner::_dismissed);
  type.StateField("_left", &KindBanner::_left);
  type.Operation("Dismiss", &KindBanner::Dismiss);
}

void KindBanner::OnStart() {
  if (Entity* card = _card.Get()) card->SetActive(false);
}

void KindBanner::OnTick() {
  if (!_introduces || _dismissed) return;
  if (!_shown) {
    // Behind the transition the card would only be covered; it comes up with the build banner.
    if (!Transition::IsClosed()) return;
    _shown = true;
    _left = _seconds;
    if (Entity* card = _card.Get()) card->SetActive(true);
    return;
  }
  // Real time: the card is read while the level is still held before its first wave.
  _left -= Time::UnscaledDelta();
  if (_left <= 0) Dismiss();
}

void KindBanner::Dismiss() {
  if (!_shown || _dismissed) return;
  _dismissed = true;
  MusicController::PlaySound(InterfaceSound::Close);
  if (Entity* card = _card.Get()) card->SetActive(false);
}

}  // namespace tw::game
