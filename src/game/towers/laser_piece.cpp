/*
 * Runs one piece of a laser beam from its making to its end. AsMade turns it, picks its animation
 * and opens a share of the solar noise; OnTick counts its life and destroys it, while contacts go
 * to Strike. `_solarOpen` pairs each opening with one closing.
 */
#include "game/towers/laser_piece.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "game/audio/music_controller.h"
#include "game/towers/strike.h"

namespace tw::game {

void LaserPiece::Describe(TypeBuilder<LaserPiece>& type) {
  type.Field("_damage", &LaserPiece::_damage, AtLeast{0, "the damage of one hit"});
  type.Field("_lifetime", &LaserPiece::_lifetime, AtLeast{0, "the seconds the piece lasts"});
  type.Field("_animLaserEnd", &LaserPiece::_animLaserEnd);
  type.Field("_animLaserMid", &LaserPiece::_animLaserMid);
  type.StateField("lifeCounter", &LaserPiece::lifeCounter);
  type.StateField("_animator", &LaserPiece::_animator);
}

// Found at creation because AsMade needs it before the first tick.
void LaserPiece::OnCreate() { _animator = GetEntity()->GetBehaviour<Animator>(); }

void LaserPiece::AsMade(const std::string& direction, const std::string& startMidEnd, float startPoint) {
  MusicController::StartSolar();
  _solarOpen = true;
  Entity& entity = *GetEntity();
  // South is the fallback for any other direction. An end piece of a north beam gets 90 - 180 =
  // -90.
  float rotation = 270;
  if (direction == "E") rotation = 0;
  if (direction == "N") rotation = 90;
  if (direction == "W") rotation = 180;
  Animator* animator = _animator.Get();
  if (startMidEnd == StartRole || startMidEnd == EndRole) {
    if (startMidEnd == EndRole) rotation -= 180;  // faces back toward the shooting tower
    if (animator) {
      animator->SetAnimationSet(_animLaserEnd.Get());
      animator->Play(EndState, 0);
    }
  } else if (animator) {
    animator->SetAnimationSet(_animLaserMid.Get());
    animator->Play(MiddleState, startPoint);
  }
  entity.SetWorldRotation(rotation);
}

void LaserPiece::OnTick() {
  // The tick that reaches the lifetime still returns: with 0.2 seconds and ticks of 0.08, the
  // third reaches 0.24 and the fourth destroys.
  if (lifeCounter < _lifetime) {
    lifeCounter += Time::Delta();
    return;
  }
  EndSolarShare();
  GetEntity()->Destroy();
}

// Reached from both OnTick and OnDestroy; the flag makes the second call do nothing.
void LaserPiece::EndSolarShare() {
  if (!_solarOpen) return;
  _solarOpen = false;
  MusicController::StopSolar();
}

void LaserPiece::OnDestroy() { EndSolarShare(); }

// Not used up: every fish that comes in is hurt, once each time it comes in.
void LaserPiece::OnTriggerEntered(const TriggerContact& contact) {
  if (!GetEntity()->IsDestroyed()) Strike(contact, _damage);
}

}  // namespace tw::game
