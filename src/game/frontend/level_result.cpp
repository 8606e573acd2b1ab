/*
 * Each time the panel is enabled it reads the run's stars and wave from LevelRecords and shows the
 * parts that are above zero. The result must therefore be kept before the panel is switched on;
 * one kept afterwards appears only at the next enabling.
 */
#include "game/frontend/level_result.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/entity.h"
#include "game/frontend/level_records.h"

namespace tw::game {

void LevelResult::Describe(TypeBuilder<LevelResult>& type) {
  type.Field("_stars", &LevelResult::_stars);
  type.Field("_wave", &LevelResult::_wave);
  type.Field("_waveText", &LevelResult::_waveText);
}

void LevelResult::OnEnable() {
  if (StarRow* row = _stars.Get()) {
    row->Show(LevelRecords::RunStars());
    row->GetEntity()->SetActive(LevelRecords::RunStars() > 0);
  }
  if (Entity* badge = _wave.Get()) {
    const int wave = LevelRecords::RunWave();
    if (UILabel* text = _waveText.Get()) {
      // The escaped bytes are a middle dot in UTF-8. The space after them matters: the b of "best"
      // would otherwise be read as another hex digit.
      text->SetText("Wave " + std::to_string(wave) + " \xC2\xB7 best " +
                    std::to_string(LevelRecords::BestWave(Application::ActiveSceneName())));
    }
    badge->SetActive(wave > 0);
  }
}

}  // namespace tw::game
