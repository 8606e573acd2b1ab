// The HUD's numbers stay inside their frames at the extremes a long game reaches: the endless
// counter at wave 1,000 and a purse of 1,000,000 shells, drawn as the player sees them (the
// money's pulse included), at a 16:9 screen and a 20:9 phone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/app.h"
#include "game/game_types.h"
#include "support/engine_fixture.h"
#include "support/picture.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class TextFits : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGameTypes();
  }
  // The shipped data with the endless level beginning at wave 1,000 and every level's purse at
  // 1,000,000, laid over it as a data folder of the test's own.
  fs::path Overlay() {
    const fs::path shipped = TIDEWATCH_SHIPPED_DATA_DIR;
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(std::ifstream(shipped / "scenes/Endless.json"));
    for (auto& entity : scene["entities"]) {
      if (!entity.contains("behaviours")) continue;
      for (auto& behaviour : entity["behaviours"]) {
        if (behaviour.value("type", "") == "WaveCounter") behaviour["_firstWave"] = 999;
      }
    }
    nlohmann::ordered_json hud = nlohmann::ordered_json::parse(std::ifstream(shipped / "templates/LevelInterface.json"));
    for (auto& behaviour : hud["behaviours"]) {
      if (behaviour.value("type", "") != "GridUI") continue;
      // A million for every level the template lists, the endless level among them.
      for (auto& money : behaviour["_popCap"]) money = 1000000;
    }
    const fs::path dir = _dir / "data";
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    std::ofstream(dir / "scenes/Endless.json") << scene.dump(1);
    std::ofstream(dir / "templates/LevelInterface.json") << hud.dump(1);
    return dir;
  }
};

TEST_F(TextFits, TheEndlessCounterAtWave1000AndAMillionShellsStayInTheirFrames) {
  const fs::path data = Overlay();
  const testing::Rgb text{255, 244, 214};  // the HUD's cream lettering
  for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const fs::path shot = _dir / ("hud-" + std::to_string(width) + ".png");
    // The waves start and the first pays its reward: the money pulses as the picture is taken.
    Write("run.txt",
          "ticks 2\nclick LevelInterface/Transition/TapCatcher\nwait 0.3\nclick LevelInterface/PauseButton\n"
          "wait 0.5\nexpect WaveCounter/Panel/Label UILabel._text \"ENDLESS : 1000\"\nscreenshot " +
              shot.string() + "\n");
    ASSERT_EQ(RunApp({"--headless", "--dt", "0.02", "--data", TIDEWATCH_SHIPPED_DATA_DIR, "--data", data.string(), "--scene",
                      "Endless", "--script", (_dir / "run.txt").string(), "--size",
                      std::to_string(width) + "x" + std::to_string(height), "--settings", (_dir / "s.json").string()}),
              0)
        << LogText();
    const testing::Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    // One reference pixel is one window pixel at 1080 lines; the 16:9 box starts (width - 1920) / 2 in.
    const int left = (width - 1920) / 2;
    // The counter: its frame is 480 x 100 at the top centre, its swirls 75 pixels at each end.
    const int frameLeft = left + 780, frameRight = left + 1260;
    EXPECT_GT(picture.Count(text, 12, frameLeft + 75, 34, frameRight - 75, 134), 200) << "the counter's text is missing";
    EXPECT_EQ(picture.Count(text, 12, frameLeft - 40, 20, frameLeft + 75, 140), 0) << "text over the left swirl";
    EXPECT_EQ(picture.Count(text, 12, frameRight - 75, 20, frameRight + 40, 140), 0) << "text over the right swirl";
    // The money: its slot is the bar's left half, 40 + 397 pixels in from the screen's edge.
    EXPECT_GT(picture.Count(text, 12, 150, 28, 437, 138), 200) << "the money's text is missing";
    EXPECT_EQ(picture.Count(text, 12, 0, 0, 150, 160), 0) << "the money runs over its icon or off the bar";
    EXPECT_EQ(picture.Count(text, 12, 0, 138, 760, 180), 0) << "the money runs below the bar";
  }
}

}  // namespace
}  // namespace tw
