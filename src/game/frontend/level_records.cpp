/*
 * Stored records and the result of the current run are kept side by side: the Keep calls clamp a
 * result, remember it for the run and write it to the settings store if it beats the record there.
 * The readers clamp again, so an odd stored value cannot reach the panels. BeginRun() clears the
 * run's part and leaves the store alone.
 */
#include "game/frontend/level_records.h"

#include <algorithm>

#include "engine/core/static_state.h"
#include "engine/settings/settings_store.h"

namespace tw::game {

namespace {
// Two stars from six tenths of full health: 6 of the base's 10.
constexpr int TwoStarTenths = 6;

// Writes only a better value, so a worse replay leaves the file untouched.
void KeepHigher(const std::string& key, int value) {
  // A missing key reads as 0, so a result of 0 creates no entry.
  if (value > SettingsStore::GetInt(key, 0)) SettingsStore::SetInt(key, value);
}
}  // namespace

int LevelRecords::_runStars = 0;
int LevelRecords::_runWave = 0;

std::string LevelRecords::StarsKey(std::string_view scene) { return StarsKeyPrefix + std::string(scene); }

std::string LevelRecords::BestWaveKey(std::string_view scene) { return BestWaveKeyPrefix + std::string(scene); }

int LevelRecords::StarsFor(int health, int fullHealth) {
  if (health >= fullHealth) return 3;
  // Multiplied out to stay in whole numbers: with 10 full, 6 gives 60 against 60 and earns two
  // stars, 5 gives 50 and earns one.
  if (health * 10 >= fullHealth * TwoStarTenths) return 2;
  return 1;
}

int LevelRecords::Stars(std::string_view scene) {
  return std::clamp(SettingsStore::GetInt(StarsKey(scene), 0), 0, MostStars);
}

int LevelRecords::BestWave(std::string_view scene) { return std::max(SettingsStore::GetInt(BestWaveKey(scene), 0), 0); }

void LevelRecords::KeepStars(std::string_view scene, int stars) {
  _runStars = std::clamp(stars, 0, MostStars);
  KeepHigher(StarsKey(scene), _runStars);
}

void LevelRecords::KeepWave(std::string_view scene, int wave) {
  _runWave = std::max(wave, 0);
  KeepHigher(BestWaveKey(scene), _runWave);
}

void LevelRecords::BeginRun() {
  _runStars = 0;
  _runWave = 0;
}

TW_STATIC_RESET(LevelRecords::Reset)

}  // namespace tw::game
