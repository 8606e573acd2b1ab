#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"
#include "engine/ui/ui_label.h"
#include "game/frontend/star_row.h"

namespace tw::game {

// On an end panel: what the run earned, shown each time the panel is: the stars of a pass, and
// in the endless level the wave reached beside the best. What the run did not earn stays hidden,
// so one panel serves every level.
class LevelResult final : public Behaviour {
  TW_BEHAVIOUR(LevelResult)

 public:
  static void Describe(TypeBuilder<LevelResult>& type);

 protected:
  void OnEnable() override;

 private:
  Ref<StarRow> _stars;     // optional
  EntityHandle _wave;      // the badge; optional
  Ref<UILabel> _waveText;  // on the badge
};

}  // namespace tw::game
