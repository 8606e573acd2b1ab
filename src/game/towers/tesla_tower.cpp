/*
 * Alternates rest and pulse on one counter, with _shooting telling which limit applies. StartPulse
 * and EndPulse switch the range, the sprite and the noise together and reset the counter. Damage
 * comes from OnTriggerEntered rather than from the tick, so a fish is struck on entering, not
 * continuously. Each StartElectric needs one StopElectric, and _shooting records whether this
 * tower still owes it.
 */
#include "game/towers/tesla_tower.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/audio/music_controller.h"
#include "game/shared/found_once.h"
#include "game/towers/strike.h"

namespace tw::game {

void TeslaTower::Describe(TypeBuilder<TeslaTower>& type) {
  type.Field("shootingSpeed", &TeslaTower::shootingSpeed, AtLeast{0, "the seconds of rest between pulses"});
  type.Field("shootingTime", &TeslaTower::shootingTime, AtLeast{0, "the seconds a pulse lasts"});
  type.StateField("shootCounter", &TeslaTower::shootCounter);
  type.StateField("_shooting", &TeslaTower::_shooting);
  type.Field("_damage", &TeslaTower::_damage, AtLeast{0, "the damage of one pulse"});
  type.StateField("_myColl", &TeslaTower::_myColl);
  type.StateField("_childSprite", &TeslaTower::_childSprite);
  type.StateField("_animator", &TeslaTower::_animator);
  type.Field("touchUpgradeIcon", &TeslaTower::touchUpgradeIcon);
  type.Operation("UpgradeTower", &TeslaTower::UpgradeTower);
}

void TeslaTower::OnStart() {
  Entity& entity = *GetEntity();
  _myColl = entity.GetBehaviour<CircleTrigger>();
  // The tower begins at rest, so the range stays off until the first StartPulse.
  if (CircleTrigger* range = _myColl.Get()) range->SetEnabled(false);
  const std::vector<Entity*> children = entity.Children();
  _childSprite = children.empty() ? nullptr : children[0]->GetBehaviour<SpriteRenderer>();
  ShowPulse(false);
  _animator = entity.GetBehaviour<Animator>();
}

void TeslaTower::ShowPulse(bool shown) {
  if (SpriteRenderer* pulse = _childSprite.Get()) pulse->SetEnabled(shown);
}

// The tick that starts or ends a pulse adds no time.
void TeslaTower::OnTick() {
  if (!_shooting) {
    // With a shootingSpeed of 2 and ticks of 0.5 seconds, four ticks bring the counter to 2 and
    // the fifth starts the pulse.
    if (shootCounter < shootingSpeed) {
      shootCounter += Time::Delta();
    } else {
      StartPulse();
    }
    return;
  }
  if (shootCounter < shootingTime) {
    shootCounter += Time::Delta();
  } else {
    EndPulse();
  }
}

void TeslaTower::StartPulse() {
  MusicController::StartElectric();
  // Set before the range comes on, because OnTriggerEntered ignores contacts while this is false.
  _shooting = true;
  shootCounter = 0;
  if (CircleTrigger* range = _myColl.Get()) range->SetEnabled(true);  // fish already inside count as coming in
  ShowPulse(true);
}

void TeslaTower::EndPulse() {
  MusicController::StopElectric();
  _shooting = false;
  shootCounter = 0;
  if (CircleTrigger* range = _myColl.Get()) range->SetEnabled(false);
  ShowPulse(false);
}

// A tower sold mid-pulse takes its share of the electric noise with it: a noise with no tower
// left to make it would hum on until the level ends.
void TeslaTower::OnDestroy() {
  // For a resting tower EndPulse has already stopped the noise, and a second stop would not be
  // matched by a start.
  if (!_shooting) return;
  _shooting = false;
  MusicController::StopElectric();
}

void TeslaTower::OnTriggerEntered(const TriggerContact& contact) {
  Entity* other = contact.other.Get();
  if (!other || !other->CompareTag(EnemyTag) || !_shooting) return;
  if (Strike(contact, _damage)) Log::Info(StrikeLine);
}

void TeslaTower::UpgradeTower() {
  _damage *= UpgradeFactor;
  ShowUpgraded(*GetEntity(), FoundOnEntity(*this, _animator), touchUpgradeIcon);
}

TowerStats TeslaTower::Stats() const {
  TowerStats stats;
  // Looked up afresh because _myColl is not filled until OnStart has run.
  const CircleTrigger* range = GetEntity()->GetBehaviour<CircleTrigger>();
  stats.range = range ? range->Radius() : 0;
  stats.interval = shootingSpeed + shootingTime;
  stats.pulse = shootingTime;
  stats.damage = _damage;
  return stats;
}

TowerStats TeslaTower::StatsAfterUpgrade() const {
  TowerStats stats = Stats();
  // Doubles the current damage, so 3 is forecast as 6; read after UpgradeTower, it describes a
  // further doubling.
  stats.damage *= UpgradeFactor;
  return stats;
}

}  // namespace tw::game
