#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"
#include "engine/ui/ui_label.h"
#include "game/frontend/star_row.h"

namespace tw::game {

// On a level-select card: the level's records, the stars of its best pass and, for the endless
// level, the best wave reached. Each is shown only once there is one.
//
// Both start hidden in the scene data and are shown before the first tick: the strip counts its
// images (LevelSelectScreen) in its own first-tick call, which comes earlier, the strip being an
// ancestor of the card, so the records never upset its threes.
class LevelRecordCard final : public Behaviour {
  TW_BEHAVIOUR(LevelRecordCard)

 public:
  static void Describe(TypeBuilder<LevelRecordCard>& type);

  const std::string& Scene() const { return _scene; }
  // What the card shows once it has a record, for the lint.
  const Entity* StarsEntity() const { return _stars.Get() ? _stars.Get()->GetEntity() : nullptr; }
  const Entity* BestWaveEntity() const { return _bestWave.Get(); }

 protected:
  void OnStart() override;

 private:
  std::string _scene;          // the level's scene, whose records these are
  Ref<StarRow> _stars;         // optional
  EntityHandle _bestWave;      // the badge; optional
  Ref<UILabel> _bestWaveText;  // on the badge
};

}  // namespace tw::game
