// The headless `screenshot FILE`: the whole program draws a small scene with the software
// renderer, and the PNG shows the sprite where the camera puts it, the label's text and the bars.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "support/engine_fixture.h"
#include "support/picture.h"

namespace {

namespace fs = std::filesystem;

using tw::testing::Near;
using tw::testing::Picture;
using tw::testing::Rgb;

// The scene: a tile tinted magenta-ish, three units across, at (2, 1), and another beyond the 16:9
// box's left edge; a yellow label near the top left; the default dark sea behind.
constexpr const char* SceneJson = R"({
  "entities": [
    { "name": "Camera", "behaviours": [{ "type": "Camera" }] },
    { "name": "Tile", "position": [2, 1], "scale": 3,
      "behaviours": [{ "type": "SpriteRenderer", "_sprite": "showcase/tile", "_color": [1, 0.5, 1] }] },
    { "name": "Far Tile", "position": [-11, 0],
      "behaviours": [{ "type": "SpriteRenderer", "_sprite": "showcase/tile", "_color": [1, 0.5, 1] }] },
    { "name": "UI", "behaviours": [{ "type": "UIRect", "_size": [1920, 1080] }],
      "children": [{ "name": "Title",
        "behaviours": [
          { "type": "UIRect", "_anchor": "left", "_verticalAnchor": "top", "_inset": [60, 60], "_size": [600, 120] },
          { "type": "UILabel", "_text": "Tidewatch", "_font": "sans-bold", "_fontSize": 80, "_color": "#ffff00", "_align": "left" }
        ] }] }
  ]
})";

class ScreenshotTest : public tw::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Write("data/scenes/Shot.json", SceneJson);
  }

  int Run(const std::string& script, const std::string& size, std::string* trace = nullptr) {
    Write("run.txt", script);
    const std::string traceFile = (_dir / "trace.jsonl").string();
    const int code =
        tw::RunApp({"--headless", "--assets", TIDEWATCH_TEST_ASSET_DIR, "--data", (_dir / "data").string(), "--scene",
                    "Shot", "--script", (_dir / "run.txt").string(), "--size", size, "--trace", traceFile});
    if (trace) {
      std::stringstream text;
      text << std::ifstream(traceFile).rdbuf();
      *trace = text.str();
    }
    return code;
  }

  // The tile's own pixel at (35, 35) of its 100 x 100 picture, clear of its cracks and speckles.
  static Rgb TilePixel() {
    const fs::path sheet = fs::path(TIDEWATCH_TEST_ASSET_DIR) / "sprites" / "showcase";
    std::ifstream json(sheet.string() + ".json");
    const nlohmann::json atlas = nlohmann::json::parse(json);
    const auto& tile = atlas["sprites"]["tile"];
    Picture picture(sheet.string() + ".png");
    if (!picture.Loaded()) return {};
    return picture.At(tile["x"].get<int>() + 35, tile["y"].get<int>() + 35);
  }
};

TEST_F(ScreenshotTest, TheFrameShowsTheSpriteWhereTheCameraPutsItTheLabelAndMoreSeaOnTheLongSide) {
  const fs::path shot = _dir / "shot.png";
  std::string trace;
  ASSERT_EQ(Run("ticks 2\nscreenshot " + shot.string() + "\n", "1600x720", &trace), 0) << trace;
  const Picture picture(shot);
  ASSERT_TRUE(picture.Loaded()) << IMG_GetError();
  ASSERT_EQ(picture.Width(), 1600);
  ASSERT_EQ(picture.Height(), 720);

  // 720 pixels show 10.8 world units; the 16:9 box is 1280 wide and centred, 160 from each side.
  const double perUnit = 720 / 10.8;
  const auto screen = [&](double x, double y) {
    return std::pair<int, int>(static_cast<int>(160 + (x + 9.6) * perUnit), static_cast<int>((5.4 - y) * perUnit));
  };

  // The sprite's point (35, 35) of 100 sits 0.15 units left of and above its centre, times 3.
  const auto [tx, ty] = screen(2 - 0.45, 1 + 0.45);
  const Rgb source = TilePixel();
  const Rgb tinted{source.r, (source.g + 1) / 2, source.b};
  EXPECT_TRUE(Near(picture.At(tx, ty), tinted, 12)) << "saw " << picture.At(tx, ty) << ", expected " << tinted;
  const Rgb sea = picture.At(800, 650);
  EXPECT_FALSE(Near(sea, tinted, 30)) << "the sea is the tile's colour";
  const auto [ex, ey] = screen(2 + 1.6, 1);  // just past the tile's right edge
  EXPECT_TRUE(Near(picture.At(ex, ey), sea, 2));

  // The label: yellow text within its rectangle (60, 60, 600, 120 of 1920 x 1080), none outside.
  const double canvas = 1280.0 / 1920;
  const int left = 160 + static_cast<int>(60 * canvas), top = static_cast<int>(60 * canvas);
  const int right = 160 + static_cast<int>(660 * canvas), bottom = static_cast<int>(180 * canvas);
  EXPECT_GT(picture.Count({255, 255, 0}, 40, left, top, right, bottom), 300);
  EXPECT_EQ(picture.Count({255, 255, 0}, 40, right + 4, 0, 1440, bottom + 20), 0);

  // No bars: the sea reaches every edge, and the world goes on beyond the box's sides.
  const std::pair<int, int> outside[] = {{5, 5}, {159, 200}, {1440, 360}, {1599, 719}};
  for (const auto& [x, y] : outside) {
    EXPECT_TRUE(Near(picture.At(x, y), sea, 2)) << "pixel " << x << "," << y << " is " << picture.At(x, y);
  }
  const auto [fx, fy] = screen(-11 - 0.15, 0 + 0.15);
  EXPECT_LT(fx, 160);
  EXPECT_TRUE(Near(picture.At(fx, fy), tinted, 12)) << "the tile beyond the box: " << picture.At(fx, fy);
}

TEST_F(ScreenshotTest, TilesLaidEdgeToEdgeMeetWithoutASeam) {
  // At 1280 x 720 a world unit is 66.67 pixels, so most shared edges fall between pixels.
  for (const double offset : {0.0, 0.1, 0.2, 0.3, 0.4, 0.55, 0.7, 0.85}) {
    std::ostringstream scene;
    scene << R"({"entities": [{ "name": "Camera", "behaviours": [{ "type": "Camera" }] })";
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, -1}, {1, -1}}) {
      scene << R"(, { "name": "T)" << dx << dy + 1 << R"(", "position": [)" << offset + dx << ", " << offset + dy
            << R"(], "behaviours": [{ "type": "SpriteRenderer", "_sprite": "level/water" }] })";
    }
    scene << "]}";
    Write("data/scenes/Shot.json", scene.str());
    const fs::path shot = _dir / "shot.png";
    ASSERT_EQ(Run("ticks 1\nscreenshot " + shot.string() + "\n", "1280x720"), 0);
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    const Rgb clear = picture.At(5, 5);  // outside the tiles
    // The block of four spans world x offset-0.5 .. offset+1.5 and y offset-1.5 .. offset+0.5.
    const double perUnit = 720 / 10.8;
    const int left = static_cast<int>(640 + (offset - 0.5) * perUnit) + 2;
    const int right = static_cast<int>(640 + (offset + 1.5) * perUnit) - 2;
    const int top = static_cast<int>(360 - (offset + 0.5) * perUnit) + 2;
    const int bottom = static_cast<int>(360 - (offset - 1.5) * perUnit) - 2;
    EXPECT_EQ(picture.Count(clear, 3, left, top, right, bottom), 0) << "a seam shows at offset " << offset;
  }
}

TEST_F(ScreenshotTest, AScreenshotThatCannotBeWrittenFailsTheScript) {
  const fs::path shot = _dir / "missing-folder" / "shot.png";
  std::string trace;
  EXPECT_EQ(Run("screenshot " + shot.string() + "\n", "320x180", &trace), 1);
  EXPECT_NE(trace.find("\"kind\":\"command-failed\""), std::string::npos) << trace;
  EXPECT_NE(trace.find("cannot write the PNG"), std::string::npos) << trace;
  EXPECT_NE(trace.find(shot.string()), std::string::npos) << trace;
}

}  // namespace
