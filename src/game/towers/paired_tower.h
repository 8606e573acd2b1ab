#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"
#include "game/towers/touch_icon.h"
#include "game/towers/tower_kind.h"

namespace tw::game {

// One tower of a laser pair. Once the build menu has paired it, the two towers take turns: one
// counts `shootingSpeed` seconds and lays a beam of short-lived laser pieces, one on each tile
// from itself to its partner, then tells the partner, which waits `shootingTime` more and counts
// in its turn. The tower built second fires first.
class PairedTower final : public Behaviour, public TowerKind {
  TW_BEHAVIOUR(PairedTower)

 public:
  static constexpr float UpgradedShootingTime = 1.5f;
  // Towers whose x differ by less than this stand in one column.
  static constexpr float SameColumn = 0.1f;
  // How high above the tower the beam runs, by the pair's axis.
  static constexpr float VerticalBeamHeight = 0.21875f;
  static constexpr float HorizontalBeamHeight = 0.15625f;
  // The sorting order of the beam's ends: beneath the towers, above the ground.
  static constexpr int BeamEndOrder = 2;
  static constexpr const char* ExpectLaserMessage = "ExpectLaser";
  static constexpr const char* ShootingParameter = "Shooting";
  static constexpr const char* UpgradedParameter = UpgradedLook;
  static constexpr const char* TouchIconName = TouchIcon;

  static void Describe(TypeBuilder<PairedTower>& type);

  TowerTypes Kind() const override { return TowerTypes::LaserTower; }
  TowerReach Reach() const override { return TowerReach::Partners; }
  void WhenBuilt(bool startsFiring, EntityHandle pairTower, EntityHandle pairGrid) override;
  EntityHandle PairedTile() const override { return _gridPair; }
  // The partner has just fired at this tower: fire back after shootingTime + shootingSpeed.
  void ExpectLaser();
  // Later beams are upgraded pieces and the "Shooting" look lasts 1.5 s; the count starts again.
  void UpgradeTower() override;
  TowerStats Stats() const override;
  TowerStats StatsAfterUpgrade() const override;

  const std::string& PairDirection() const { return pairDirection; }
  float PairDistance() const { return pairDistance; }

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  void Shoot();
  Routine Shooting();
  Animator* Anim();

  // Level data: shootingSpeed, projectile, uProjectile, touchUpgradeIcon, shootingTime. The rest
  // is state.
  EntityHandle _towerPair;
  EntityHandle _gridPair;
  float shootingSpeed = 0;  // seconds counted before a shot
  float shootCounter = 0;   // below 0 while still waiting after the partner's shot
  TemplateRef projectile;
  TemplateRef uProjectile;
  bool preparingToShoot = false;
  std::string pairDirection;  // where the partner lies: "N", "E", "S" or "W"
  float pairDistance = 0;
  float shootingTime = 0.75f;
  Ref<Animator> _animator;
  SpriteRef touchUpgradeIcon;
};

}  // namespace tw::game
