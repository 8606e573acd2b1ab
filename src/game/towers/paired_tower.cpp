/*
 * Lets two paired towers fire at each other in turn. WhenBuilt stores the partner and derives the
 * direction and distance from which Shoot later places the beam pieces. OnTick counts only while
 * preparingToShoot is set; at the limit it fires, clears the flag and messages the partner, whose
 * ExpectLaser sets the partner's own flag. The turn is handed over by that message alone, so a
 * tower that has fired stays idle until its partner answers.
 */
#include "game/towers/paired_tower.h"

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/shared/found_once.h"
#include "game/towers/laser_piece.h"

namespace tw::game {

void PairedTower::Describe(TypeBuilder<PairedTower>& type) {
  type.StateField("_towerPair", &PairedTower::_towerPair);
  type.StateField("_gridPair", &PairedTower::_gridPair);
  type.Field("shootingSpeed", &PairedTower::shootingSpeed, AtLeast{0, "the seconds counted before a shot"});
  type.StateField("shootCounter", &PairedTower::shootCounter);
  type.Field("projectile", &PairedTower::projectile, Carrying<LaserPiece>{"the tower could not lay its beam"});
  type.Field("uProjectile", &PairedTower::uProjectile, Carrying<LaserPiece>{"the upgraded tower could not lay its beam"});
  type.StateField("preparingToShoot", &PairedTower::preparingToShoot);
  type.StateField("pairDirection", &PairedTower::pairDirection);
  type.StateField("pairDistance", &PairedTower::pairDistance);
  type.Field("shootingTime", &PairedTower::shootingTime, AtLeast{0, "the seconds the partner waits to answer"});
  type.StateField("_animator", &PairedTower::_animator);
  type.Field("touchUpgradeIcon", &PairedTower::touchUpgradeIcon);
  type.Operation("ExpectLaser", &PairedTower::ExpectLaser);
  type.Operation("UpgradeTower", &PairedTower::UpgradeTower);
}

void PairedTower::OnStart() { _animator = GetEntity()->GetBehaviour<Animator>(); }

// The menu may pair a tower, and so start its routines, before its first tick.
Animator* PairedTower::Anim() { return FoundOnEntity(*this, _animator); }

void PairedTower::WhenBuilt(bool startsFiring, EntityHandle pairTower, EntityHandle pairGrid) {
  _towerPair = pairTower;
  _gridPair = pairGrid;
  preparingToShoot = startsFiring;
  const Entity* partner = pairTower.Get();
  // A newly made tower without a partner keeps an empty pairDirection, and Shoot lays nothing for
  // it.
  if (!partner) return;
  const Vec3 at = GetEntity()->WorldPosition();
  const Vec3 other = partner->WorldPosition();
  // Towers at x 2.0 and 2.05 count as one column. From (2, 5) to a partner at (2, 1) the direction
  // becomes "S" and the distance 4.
  if (at.x - SameColumn < other.x && other.x < at.x + SameColumn) {
    pairDirection = at.y > other.y ? "S" : "N";
    pairDistance = at.y > other.y ? at.y - other.y : other.y - at.y;
  } else {
    // The difference in y is not looked at: the lint keeps partners in one row or column.
    pairDirection = at.x > other.x ? "W" : "E";
    pairDistance = at.x > other.x ? at.x - other.x : other.x - at.x;
  }
}

void PairedTower::OnTick() {
  if (!preparingToShoot) return;
  shootCounter += Time::Delta();
  if (shootCounter < shootingSpeed) return;
  Shoot();
  StartRoutine(Shooting());
  // The counter keeps its value here; ExpectLaser overwrites it when the turn comes back.
  preparingToShoot = false;
  if (Entity* partner = _towerPair.Get()) partner->SendMessage(ExpectLaserMessage);
}

void PairedTower::ExpectLaser() {
  preparingToShoot = true;
  // Starting below zero puts the wait in front of the normal count: with shootingTime 0.75 and
  // shootingSpeed 2 the counter climbs from -0.75 to 2, so the answer comes after about 2.75
  // seconds.
  shootCounter = -shootingTime;
  StartRoutine(Shooting());
}

Routine PairedTower::Shooting() {
  if (Animator* animator = Anim()) animator->SetBool(ShootingParameter, true);
  co_await WaitSeconds(shootingTime);
  // The animator is fetched again because the wait spans many ticks, and a pointer taken before it
  // might no longer be valid.
  if (Animator* animator = Anim()) animator->SetBool(ShootingParameter, false);
}

void PairedTower::Shoot() {
  const Template* source = projectile.Get();
  if (!source || !source->Root()) return;  // the lint names a tower without its pieces
  const bool vertical = pairDirection == "N" || pairDirection == "S";
  const bool horizontal = pairDirection == "E" || pairDirection == "W";
  if (!vertical && !horizontal) return;
  const Vec3 at = GetEntity()->WorldPosition();
  const Entity* partnerEntity = _towerPair.Get();
  const Vec3 partner = partnerEntity ? partnerEntity->WorldPosition() : at;
  const float h = vertical ? VerticalBeamHeight : HorizontalBeamHeight;

  auto lay = [&](Vec3 where, const char* role) -> Entity* {
    Entity* piece = GetScene()->Instantiate(*source, where, 0);
    if (!piece) return nullptr;
    if (LaserPiece* laser = piece->GetBehaviour<LaserPiece>()) laser->AsMade(pairDirection, role, 0);
    return piece;
  };
  // Accepts null, so a piece that could not be made needs no check by the caller.
  auto lower = [](Entity* piece) {
    SpriteRenderer* renderer = piece ? piece->GetBehaviour<SpriteRenderer>() : nullptr;
    if (renderer) renderer->SetSortingOrder(BeamEndOrder);
  };

  Entity* start = lay({at.x, at.y + h, at.z}, LaserPiece::StartRole);
  // Fills the tiles strictly between the towers. At distance 3, k takes 0 and 1 and the pieces
  // stand 1 and 2 units away, between the start at 0 and the end at 3; neighbours at distance 1
  // get no middle piece.
  for (int k = 0; k < pairDistance - 1; ++k) {
    const float step = 1.0f + static_cast<float>(k);
    Vec3 where{at.x, at.y + h, at.z};
    if (pairDirection == "N") where.y = at.y + step + h;
    if (pairDirection == "S") where.y = at.y - step + h;
    if (pairDirection == "E") where.x = at.x + step;
    if (pairDirection == "W") where.x = at.x - step;
    lay(where, LaserPiece::MiddleRole);
  }
  // In a column the end takes this tower's x, and in a row its y, so the beam stays straight even
  // when the partner is slightly off the line.
  Entity* end = lay(vertical ? Vec3{at.x, partner.y + h, at.z} : Vec3{partner.x, at.y + h, at.z}, LaserPiece::EndRole);

  // In a column the piece at the lower tower goes beneath it; in a row both ends do.
  if (pairDirection == "N" || horizontal) lower(start);
  if (pairDirection == "S" || horizontal) lower(end);
}

void PairedTower::UpgradeTower() {
  projectile = uProjectile;
  shootingTime = UpgradedShootingTime;
  // Drops the progress of a running count, including any wait left below zero. preparingToShoot is
  // left alone, so the upgrade does not change whose turn it is.
  shootCounter = 0;
  Animator* animator = Anim();
  if (animator) animator->SetBool(ShootingParameter, false);
  ShowUpgraded(*GetEntity(), animator, touchUpgradeIcon);
}

namespace {
// A pair's beams: each tower answers its partner's after shootingTime + shootingSpeed.
TowerStats PairStats(float shootingSpeed, float shootingTime, const TemplateRef& piece) {
  TowerStats stats;
  stats.reach = TowerStats::Reach::Partner;
  stats.interval = shootingSpeed + shootingTime;
  // A template without a LaserPiece leaves damage and beam at their TowerStats defaults.
  if (const LaserPiece* laser = TemplateBehaviour<LaserPiece>(piece)) {
    stats.damage = laser->Damage();
    stats.beam = laser->Lifetime();
  }
  return stats;
}
}  // namespace

TowerStats PairedTower::Stats() const { return PairStats(shootingSpeed, shootingTime, projectile); }

// Uses the same constant and template that UpgradeTower installs, so the forecast agrees with
// Stats once the upgrade is done.
TowerStats PairedTower::StatsAfterUpgrade() const { return PairStats(shootingSpeed, UpgradedShootingTime, uProjectile); }

}  // namespace tw::game
