// The game run twice on one settings file, as a player who comes back the next day: what the first
// run stored (the level passed and its stars, the story seen, the music switched off) is what the
// second finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app.h"
#include "game/game_types.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

class FullPath : public tw::testing::EngineTest {};

TEST_F(FullPath, TheSettingsOfOneRunAreWhatTheNextRunFinds) {
  const fs::path& dir = _dir;
  const std::string settings = (dir / "settings.json").string();
  auto run = [&](const char* script) {
    const std::vector<std::string> args = {"--headless",
                                           "--dt",
                                           "0.02",
                                           "--settings",
                                           settings,
                                           "--script",
                                           std::string(TIDEWATCH_SCRIPTS_DIR) + "/" + script,
                                           "--trace",
                                           (dir / "trace.jsonl").string()};
    return tw::RunApp(args, tw::game::RegisterGameTypes);
  };

  ASSERT_EQ(run("full_path.txt"), 0);
  nlohmann::json stored;
  std::ifstream(settings) >> stored;
  // The four keys of the progress and the sound, and the record of the pass: one star, the base
  // below six tenths of its health when the last fish ended.
  EXPECT_EQ(stored,
            (nlohmann::json{{"LevelLock", 2}, {"PlayMusic", 0}, {"PlaySFX", 1}, {"ShowStory", 0}, {"Stars.Level1", 1}}));
  EXPECT_EQ(run("full_path_again.txt"), 0);
}

}  // namespace
