#include "game/level/bar_panel.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/core/time.h"
#include "game/shared/purse.h"

namespace tw::game {

Ref<BarPanel> BarPanel::_instance;

namespace {
// Wherever the bar is linked in, the purse keeps its money on it.
[[maybe_unused]] const bool keepsThePurse = (Purse::KeptBy({&BarPanel::Money, &BarPanel::SetMoney}), true);
}  // namespace

void BarPanel::Describe(TypeBuilder<BarPanel>& type) {
  type.Field("_moneyDisplay", &BarPanel::_moneyDisplay, Required{});
  type.Field("_moneyText", &BarPanel::_moneyText, Required{});
  type.Field("_healthDisplay", &BarPanel::_healthDisplay, Required{});
  type.Field("_healthText", &BarPanel::_healthText, Required{});
  type.StateField("_money", &BarPanel::_money);
  type.StateField("_health", &BarPanel::_health);
  type.Field("_animationTime", &BarPanel::_animationTime);
  type.StateField("_moneyAnimate", &BarPanel::_moneyAnimate);
  type.StateField("_healthAnimate", &BarPanel::_healthAnimate);
  type.StateField("_moneyBlink", &BarPanel::_moneyBlink);
  type.StateField("_healthBlink", &BarPanel::_healthBlink);
  type.StateField("_moneyLarge", &BarPanel::_moneyLarge);
  type.StateField("_healthLarge", &BarPanel::_healthLarge);
}

BarPanel* BarPanel::Current() {
  BarPanel* bar = _instance.Get();
  return bar && !bar->GetEntity()->IsDestroyed() ? bar : nullptr;
}

// Without a bar there is nowhere to keep the money: say so rather than crash or drop it quietly.
int BarPanel::Money() {
  BarPanel* bar = Current();
  return bar ? bar->_money : 0;
}

void BarPanel::SetMoney(int money) {
  BarPanel* bar = Current();
  if (!bar) {
    Log::Error("BarPanel: no resource bar in the scene to hold the money (" + std::to_string(money) + ")");
    return;
  }
  bar->_money = money;
  if (UILabel* text = bar->_moneyText.Get()) text->SetText(std::to_string(money));
  bar->_moneyAnimate = bar->_animationTime;
}

int BarPanel::Health() {
  BarPanel* bar = Current();
  return bar ? bar->_health : 0;
}

void BarPanel::SetHealth(int health) {
  BarPanel* bar = Current();
  if (!bar) {
    Log::Error("BarPanel: no resource bar in the scene to show the health (" + std::to_string(health) + ")");
    return;
  }
  bar->_health = health;
  // The "/10" is fixed text, whatever the base's full health is.
  if (UILabel* text = bar->_healthText.Get()) text->SetText(std::to_string(health) + "/10");
  bar->_healthAnimate = bar->_animationTime;
}

void BarPanel::OnCreate() { _instance = this; }

void BarPanel::OnTick() {
  if (!Current()) _instance = this;
  // Game time: the pulse stands still while the game is held and hurries at triple speed.
  const float delta = Time::Delta();
  Pulse(delta, _moneyDisplay, _moneyAnimate, _moneyBlink, _moneyLarge);
  Pulse(delta, _healthDisplay, _healthAnimate, _healthBlink, _healthLarge);
}

namespace {
// Timers counted down tick by tick land a hair above zero (0.2 less ten float steps of 0.02 is
// not 0) and would run one tick long: a blink every 0.22 s. Within this much of zero, time is up.
constexpr float TimerSlack = 1e-5f;
bool RunOut(float seconds) { return seconds <= TimerSlack; }
}  // namespace

// The blink timer and size flag carry over between pulses: a new pulse takes them up as they stand.
void BarPanel::Pulse(float delta, EntityHandle display, float& animate, float& blink, bool& large) {
  if (RunOut(animate)) return;
  Entity* shown = display.Get();
  animate -= delta;
  if (!RunOut(blink)) blink -= delta;
  if (RunOut(blink)) {
    blink = BlinkInterval;
    if (shown) shown->SetLocalScale(large ? Vec3{1, 1, 1} : Vec3{LargeScale, LargeScale, LargeScale});
    large = !large;
  }
  if (RunOut(animate)) {
    animate = 0;
    if (shown) shown->SetLocalScale(Vec3{1, 1, 1});
  }
}

void BarPanel::Reset() { _instance = nullptr; }

TW_STATIC_RESET(BarPanel::Reset)

}  // namespace tw::game
