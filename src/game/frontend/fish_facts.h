#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/ui/ui_label.h"

namespace tw::game {

class Enemy;

// An encyclopedia page of one fish: its speed, hit points, armour, the health it takes from the
// base and its reward, read from the fish's own template (`_fish`), and which of the towers
// (`_towers`, their templates) cannot hurt it, because no hit of theirs is above its armour, or
// none until they are upgraded.
class FishFacts final : public Behaviour {
  TW_BEHAVIOUR(FishFacts)

 public:
  static void Describe(TypeBuilder<FishFacts>& type);

  const TemplateRef& FishTemplate() const { return _fish; }
  const std::vector<TemplateRef>& TowerTemplates() const { return _towers; }

  // The lines of the page, also for the tests.
  static std::string SpeedLine(const Enemy& fish);
  static std::string ToughnessLine(const Enemy& fish);
  static std::string RewardLine(const Enemy& fish);
  static std::string UnhurtByLine(const Enemy& fish, const std::vector<TemplateRef>& towers);

 protected:
  void OnCreate() override;

 private:
  TemplateRef _fish;
  std::vector<TemplateRef> _towers;
  Ref<UILabel> _speed;
  Ref<UILabel> _toughness;  // hit points and armour
  Ref<UILabel> _reward;     // what it takes from the base and pays when killed
  Ref<UILabel> _unhurtBy;
};

}  // namespace tw::game
