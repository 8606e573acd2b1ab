#pragma once

#include <string>
#include <string_view>

namespace tw::game {

// What the player has done in each level, kept in the settings store beside the progress, one key
// a level: the most stars a pass of it earned ("Stars.<scene>") and, for the endless level, the
// furthest wave reached ("BestWave.<scene>"). A record is never lowered: a worse replay keeps the
// better one. The run that just ended is kept apart, for its end panel.
class LevelRecords {
 public:
  static constexpr int MostStars = 3;
  static constexpr const char* StarsKeyPrefix = "Stars.";
  static constexpr const char* BestWaveKeyPrefix = "BestWave.";

  static std::string StarsKey(std::string_view scene);
  static std::string BestWaveKey(std::string_view scene);

  // Three with the base at full health, two with six tenths of it or more, one otherwise.
  static int StarsFor(int health, int fullHealth);

  // The stored records; 0 for a level never passed, or never played so far as a wave.
  static int Stars(std::string_view scene);
  static int BestWave(std::string_view scene);

  // The run's result: kept as the run's, and stored where it beats the record.
  static void KeepStars(std::string_view scene, int stars);
  static void KeepWave(std::string_view scene, int wave);

  // What the run that just ended earned: 0 for none (lost, or not the endless level).
  static int RunStars() { return _runStars; }
  static int RunWave() { return _runWave; }
  // A level begins: its panels must not show the run before.
  static void BeginRun();

  static void Reset() { BeginRun(); }

 private:
  static int _runStars;
  static int _runWave;
};

}  // namespace tw::game
