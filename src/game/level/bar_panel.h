#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"
#include "engine/ui/ui_label.h"

namespace tw::game {

// The resource bar of a level: the one store of the money, and the display of the base's health.
// Every change makes the changed display pulse for a while.
class BarPanel : public Behaviour {
  TW_BEHAVIOUR(BarPanel)

 public:
  static constexpr float BlinkInterval = 0.2f;  // seconds of game time between size changes
  static constexpr float LargeScale = 1.2f;

  static void Describe(TypeBuilder<BarPanel>& type);

  static int Money();
  static void SetMoney(int money);
  static int Health();
  static void SetHealth(int health);

  static void Reset();

 protected:
  void OnCreate() override;
  void OnTick() override;

 private:
  static BarPanel* Current();
  static void Pulse(float delta, EntityHandle display, float& animate, float& blink, bool& large);

  EntityHandle _moneyDisplay;
  Ref<UILabel> _moneyText;
  EntityHandle _healthDisplay;
  Ref<UILabel> _healthText;
  int _money = 0;
  int _health = 0;
  float _animationTime = 0;
  float _moneyAnimate = 0;
  float _healthAnimate = 0;
  float _moneyBlink = 0;
  float _healthBlink = 0;
  bool _moneyLarge = false;
  bool _healthLarge = false;

  static Ref<BarPanel> _instance;
};

}  // namespace tw::game
