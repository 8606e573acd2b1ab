// The shipped screens pressed where one thing is drawn over another, as a player's finger would
// press them: whatever is on top takes the press, and what lies beneath never hears it. Each run
// must reach the end of its script, so a press that quit the game through a covered button fails.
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

// One script and the scene it starts in. The name labels the case in the test's output and in its
// failure messages.
struct CoveredCase {
  const char* name;
  const char* scene;
  const char* script;  // at 1280 x 720, the default screen
};

// GoogleTest finds this overload by the argument's namespace and prints the name instead of the
// struct's raw bytes.
void PrintTo(const CoveredCase& c, std::ostream* os) { *os << c.name; }

// Each script opens the covering thing, presses at points where something lies beneath, then
// expects the state a press that went through would have changed. The tap-screen positions are
// pixels of the default screen, so a moved button needs new numbers here.
const CoveredCase kCases[] = {
    {"the credits over the options' toggles, exit and back", "Options", R"(wait 2
click Options/Panel/CreditsButton
wait 1
# the music plate under the first line, the sound plate under the second, exit and back
tap-screen 493 260
tap-screen 493 360
tap-screen 640 553
tap-screen 57 50
expect scene Options
expect setting PlayMusic 1
expect setting PlaySFX 1
click Options/Credits/Panel/Close
)"},
    {"the story page over the encyclopedia's close button and its tabs", "Menu", R"(wait 2
click Menu/Buttons/Encyclopedia
wait 1
click Menu/Wiki/Panel/Tabs/Tab2
wait 0.2
click Menu/Wiki/Panel/StoryButton
wait 1
# the rim of the encyclopedia's close button around the story's, and the first tab
tap-screen 1022 93
tap-screen 309 208
expect playing music/story
expect Menu/Wiki WikiTabsController._currentTab 2
click Menu/Wiki/Panel/Story/Close
)"},
    {"the story picture over a level card and the back button", "LevelSelect", R"(wait 1.5
tap-screen 267 387
tap-screen 57 50
expect scene LevelSelect
# the strip still follows a drag made over the picture: the next press finds it moved
down 0 1
move -1.5 1
up
click LevelSelect/Story/Book/Close
expect LevelSelect/Strip LevelSelectScreen._startPosition [-150, 0, 0]
)"},
    {"the build menu over the play button", "Level1", R"(ticks 2
click LevelInterface/Transition/TapCatcher
wait 0.5
tap -6 1
wait 1
# the menu's lower frame, where the play button lies beneath
tap-screen 1215 645
expect LevelInterface GridUI._hasStarted false
expect LevelInterface GridUI._aMenuIsOpen true
)"},
    {"the encyclopedia's backdrop over the level's play button", "Level1", R"(ticks 2
click LevelInterface/Transition/TapCatcher
wait 0.5
click LevelInterface/PauseButton
click LevelInterface/PauseButton
click LevelInterface/PauseMenu/Panel/Encyclopedia
wait 0.5
tap-screen 1201 641
expect timescale 0
expect LevelInterface GridUI._pauseMenuOpen true
click LevelInterface/WikiScreen/Panel/Close
)"},
};

class CoveredPresses : public tw::testing::EngineTest, public ::testing::WithParamInterface<CoveredCase> {};

TEST_P(CoveredPresses, GoToWhatIsOnTop) {
  const CoveredCase& c = GetParam();
  const fs::path script = _dir / "covered.txt";
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before RunApp opens it.
  std::ofstream(script) << c.script;
  const fs::path trace = _dir / "trace.jsonl";
  const std::vector<std::string> args = {
      "--headless", "--dt",          "0.02",    "--scene",     c.scene, "--settings", (_dir / "settings.json").string(),
      "--script",   script.string(), "--trace", trace.string()};
  EXPECT_EQ(tw::RunApp(args, tw::game::RegisterGameTypes), 0);

  std::ifstream lines(trace);
  std::string line, last;
  std::vector<std::string> failures;
  while (std::getline(lines, line)) {
    const nlohmann::json entry = nlohmann::json::parse(line);
    // Failures are read from the trace, one JSON object per line, and gathered so that a single
    // run reports all of them rather than the first.
    if (entry["kind"] == "expect-failed" || entry["kind"] == "command-failed") failures.push_back(entry["message"]);
    last = line;
  }
  for (const std::string& failure : failures) ADD_FAILURE() << c.name << ": " << failure;
  // Parsing an empty string would throw, so a run that wrote no trace must stop here.
  ASSERT_FALSE(last.empty());
  // The last entry tells why the run ended. If it has no reason, value() gives an empty string,
  // and the comparison fails instead of throwing.
  EXPECT_EQ(nlohmann::json::parse(last).value("reason", ""), "script-end") << last;
}

// Makes a separate test of each entry in kCases, so one failing script does not keep the others
// from running.
INSTANTIATE_TEST_SUITE_P(Shipped, CoveredPresses, ::testing::ValuesIn(kCases));

}  // namespace
