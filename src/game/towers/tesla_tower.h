#pragma once

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/physics/trigger_area.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/towers/touch_icon.h"
#include "game/towers/tower_kind.h"

namespace tw::game {

// The tesla tower: rests `shootingSpeed` seconds, then pulses for `shootingTime`. Its range (the
// circular trigger area on its entity) is switched on only during a pulse, so every fish inside when the
// pulse starts is struck once, and so is every fish that comes in while it lasts. Child 0 draws
// the pulse. While any tower pulses the electric noise plays.
class TeslaTower final : public Behaviour, public TowerKind {
  TW_BEHAVIOUR(TeslaTower)

 public:
  // The upgrade doubles the strike: the default 1 becomes 2, and a template's stronger strike
  // grows with it rather than being set back to 2.
  static constexpr int UpgradeFactor = 2;
  static constexpr const char* EnemyTag = "Enemy";
  static constexpr const char* UpgradedParameter = UpgradedLook;
  static constexpr const char* TouchIconName = TouchIcon;
  static constexpr const char* StrikeLine = "Does damage";

  static void Describe(TypeBuilder<TeslaTower>& type);

  TowerTypes Kind() const override { return TowerTypes::TeslaTower; }
  TowerReach Reach() const override { return TowerReach::Circle; }
  // Strikes deal twice the template's damage; the look and touch icon change. The rest and pulse
  // keep their lengths.
  void UpgradeTower() override;
  TowerStats Stats() const override;
  TowerStats StatsAfterUpgrade() const override;

  bool Shooting() const { return _shooting; }

 protected:
  void OnStart() override;
  void OnTick() override;
  void OnTriggerEntered(const TriggerContact& contact) override;
  void OnDestroy() override;

 private:
  void StartPulse();
  void EndPulse();
  void ShowPulse(bool shown);

  // Level data: shootingSpeed, shootingTime, _damage, touchUpgradeIcon. The rest is state.
  float shootingSpeed = 2;  // seconds of rest between pulses
  float shootingTime = 2;   // seconds a pulse lasts
  float shootCounter = 0;
  bool _shooting = false;
  int _damage = 1;
  Ref<CircleTrigger> _myColl;
  Ref<SpriteRenderer> _childSprite;
  Ref<Animator> _animator;
  SpriteRef touchUpgradeIcon;
};

}  // namespace tw::game
