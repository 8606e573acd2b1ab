/*
 * Reads the stored records of the scene named in `_scene` once, on start, and fills the star row
 * and the best-wave badge from them. Each part is optional and is switched on or off by whether
 * its record is above zero, so a record made later shows when the card is next started.
 */
#include "game/frontend/level_record_card.h"

#include "engine/core/entity.h"
#include "game/frontend/level_records.h"

namespace tw::game {

void LevelRecordCard::Describe(TypeBuilder<LevelRecordCard>& type) {
  type.Field("_scene", &LevelRecordCard::_scene);
  type.Field("_stars", &LevelRecordCard::_stars);
  type.Field("_bestWave", &LevelRecordCard::_bestWave);
  type.Field("_bestWaveText", &LevelRecordCard::_bestWaveText);
}

void LevelRecordCard::OnStart() {
  if (StarRow* row = _stars.Get()) {
    const int stars = LevelRecords::Stars(_scene);
    row->Show(stars);
    row->GetEntity()->SetActive(stars > 0);
  }
  if (Entity* badge = _bestWave.Get()) {
    const int best = LevelRecords::BestWave(_scene);
    if (UILabel* text = _bestWaveText.Get()) text->SetText("Best wave " + std::to_string(best));
    badge->SetActive(best > 0);
  }
}

}  // namespace tw::game
