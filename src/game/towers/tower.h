#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/towers/touch_icon.h"
#include "game/towers/tower_kind.h"

namespace tw::game {

// The harpoon tower. Keeps the fish inside its circular range in the order they came in, aims at
// the one furthest along its route, turns its cannon (child 0) toward it and launches a harpoon
// at where it stands every `shootingSpeed` seconds of game time. Child 1 is the range display;
// a child named "TouchIcon" carries the sprite the upgrade swaps.
class Tower final : public Behaviour, public TowerKind {
  TW_BEHAVIOUR(Tower)

 public:
  static constexpr float UpgradedRange = 3.5f;  // range radius after the upgrade, world units
  static constexpr float TurnRate = 4;          // fraction of the turn made per second
  static constexpr const char* EnemyTag = "Enemy";
  static constexpr const char* TouchIconName = TouchIcon;

  static void Describe(TypeBuilder<Tower>& type);

  TowerTypes Kind() const override { return TowerTypes::HarpoonTower; }
  TowerReach Reach() const override { return TowerReach::Circle; }
  // Shows or hides the range display (child 1): the sell-and-upgrade menu's doing.
  void ShowRange(bool doShow) override;
  // Range 3.5, the bigger range picture, the upgraded tower and touch icon. Once per tower.
  void UpgradeTower() override;
  TowerStats Stats() const override;
  TowerStats StatsAfterUpgrade() const override;

  // The position of the current target in Enemies(); -1 for none.
  int Target() const { return target; }
  const std::vector<EntityHandle>& Enemies() const { return enemies; }
  const std::vector<int>& EnemySide() const { return enemySide; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;
  void OnTriggerEntered(const TriggerContact& contact) override;
  void OnTriggerLeft(const TriggerContact& contact) override;

 private:
  void Initialise();
  void Purge();
  void NewTarget();
  void Fire(Vec3 at);
  void Turn(Vec3 toward);

  // Level data: shootingSpeed, projectile, bigRange, rangeRenderer, upgradeSprite,
  // touchUpgradeIcon. The rest is state the trace shows.
  float shootingSpeed = 0;  // seconds between shots (an interval); 0 fires every tick
  float shootCounter = 0;
  TemplateRef projectile;
  EntityHandle cannon;
  std::vector<EntityHandle> enemies;  // in the order they entered
  std::vector<int> enemySide;         // each one's waypoint index as recorded when it entered
  int target = 0;
  std::uint64_t _sweptAt = ~std::uint64_t{0};  // EntityPool::EndedCount() at the last sweep
  SpriteRef bigRange;
  Ref<SpriteRenderer> rangeRenderer;
  Ref<SpriteRenderer> _mySR;
  SpriteRef upgradeSprite;
  SpriteRef touchUpgradeIcon;
};

}  // namespace tw::game
