/*
 * Fills an encyclopedia page once, when its entity is created, from the behaviours on the roots of
 * templates. The fish template supplies the figures, and the towers' damage is weighed against its
 * armour. The line builders are static and take the fish as an argument, so they work without a
 * page.
 */
#include "game/frontend/fish_facts.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "game/enemies/enemy.h"
#include "game/frontend/fact_text.h"
#include "game/towers/tower_kind.h"
#include "game/towers/tower_price_book.h"

namespace tw::game {

namespace {
// An unset label is skipped, so a page may leave out some of its lines.
void Write(const Ref<UILabel>& label, const std::string& text) {
  if (UILabel* target = label.Get()) target->SetText(text);
}
}  // namespace

void FishFacts::Describe(TypeBuilder<FishFacts>& type) {
  type.Field("_fish", &FishFacts::_fish, Carrying<Enemy>{"the page reads the fish's figures from it"});
  type.Field("_towers", &FishFacts::_towers);
  type.Field("_speed", &FishFacts::_speed);
  type.Field("_toughness", &FishFacts::_toughness);
  type.Field("_reward", &FishFacts::_reward);
  type.Field("_unhurtBy", &FishFacts::_unhurtBy);
}

std::string FishFacts::SpeedLine(const Enemy& fish) { return "Speed " + FactNumber(fish.MaxSpeed()) + " tiles a second"; }

std::string FishFacts::ToughnessLine(const Enemy& fish) {
  return "Health " + std::to_string(fish.HitPoints()) + FactSeparator + "Armour " + std::to_string(fish.Armor());
}

std::string FishFacts::RewardLine(const Enemy& fish) {
  return "Takes " + std::to_string(fish.BaseDamage()) + " from the harbour" + FactSeparator + "Worth " +
         std::to_string(fish.Reward());
}

std::string FishFacts::UnhurtByLine(const Enemy& fish, const std::vector<TemplateRef>& towers) {
  // A hit counts only when it is above the armour. A kind that does no damage at all (the hatch
  // tower holds fish) is no tower this fish is safe from: its page says what it does instead.
  std::string unhurt;
  for (const TemplateRef& ref : towers) {
    const Entity* root = ref ? ref->Root() : nullptr;
    const TowerKind* tower = root ? root->GetBehaviour<TowerKind>() : nullptr;
    if (!tower) continue;
    const int now = tower->Stats().damage;
    const int upgraded = tower->StatsAfterUpgrade().damage;
    if (now <= 0 && upgraded <= 0) continue;
    // Damage equal to the armour does not hurt: with armour 5, a tower of damage 5 is listed and
    // one of 6 is not.
    if (now > fish.Armor()) continue;
    if (!unhurt.empty()) unhurt += ", ";
    unhurt += tower->Price().displayName;
    // With armour 5, damage 4 upgraded to 7 gets this note; upgraded to 5 it is listed without it.
    if (upgraded > fish.Armor()) unhurt += " (until upgraded)";
  }
  return unhurt.empty() ? "Every tower that strikes can hurt it" : "Unhurt by: " + unhurt;
}

void FishFacts::OnCreate() {
  const Entity* root = _fish ? _fish->Root() : nullptr;
  const Enemy* fish = root ? root->GetBehaviour<Enemy>() : nullptr;
  // Without a fish the method returns before the first write, so the labels keep the text they
  // had.
  if (!fish) {
    Log::Error("FishFacts on '" + GetEntity()->Path() + "': _fish names no fish template (one with an Enemy)");
    return;
  }
  Write(_speed, SpeedLine(*fish));
  Write(_toughness, ToughnessLine(*fish));
  Write(_reward, RewardLine(*fish));
  Write(_unhurtBy, UnhurtByLine(*fish, _towers));
}

}  // namespace tw::game
