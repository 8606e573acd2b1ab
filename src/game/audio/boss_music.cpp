/*
 * Turns the number of living bosses into overlay requests to MusicController.
 */
#include "game/audio/boss_music.h"

#include "engine/core/static_state.h"
#include "engine/core/type_builder.h"
#include "game/audio/music_controller.h"

namespace tw::game {

int BossMusic::_bossCount = 0;

TW_STATIC_RESET(BossMusic::Reset)

void BossMusic::Describe(TypeBuilder<BossMusic>&) {}

void BossMusic::Reset() { _bossCount = 0; }

void BossMusic::OnStart() {
  _counted = true;
  SetBossCount(BossCount() + 1);
}

void BossMusic::OnDestroy() {
  if (!_counted) return;
  _counted = false;
  SetBossCount(BossCount() - 1);
}

// Falling from 2 bosses to 1 asks for the overlay again, which changes nothing while the boss
// track is current. A negative value is stored as 0 and ends the overlay.
void BossMusic::SetBossCount(int value) {
  _bossCount = value > 0 ? value : 0;
  if (value > 0) MusicController::OverlayMusic(MusicTrack::Boss);
  if (_bossCount == 0) MusicController::EndOverlayMusic(MusicTrack::Boss);
}

}  // namespace tw::game
