// Every screen shape from a 4:3 tablet to a 21:9 phone shows the whole board: every tile and the
// routes inside the picture, the HUD in the screen's own corners, and the level's art (or the
// menus') out to every edge, with no bare clear colour showing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/anim/animation_data.h"
#include "engine/audio/audio_clip_catalog.h"
#include "engine/core/application.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/data/data_catalog.h"
#include "engine/data/level_data.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/font_catalog.h"
#include "engine/ui/ui_rect.h"
#include "game/enemies/route.h"
#include "game/game_types.h"
#include "game/grid/grid.h"
#include "support/engine_fixture.h"
#include "support/picture.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// A window size in pixels; the name only labels the failure traces.
struct Shape {
  const char* name;
  int width, height;
};
const Shape shapes[] = {{"4:3", 1440, 1080}, {"16:9", 1920, 1080}, {"20:9", 2400, 1080}, {"21:9", 2520, 1080}};
const char* const levels[] = {"Level1", "Level2", "Endless"};

// Takes a point in window pixels, edges included. The half pixel of slack lets a tile edge that
// lands on the border pass in spite of rounding. The bounds are those of the current Screen, so
// set its size first.
bool OnScreen(Vec2 p) {
  constexpr float slack = 0.5f;
  return p.x >= -slack && p.y >= -slack && p.x <= static_cast<float>(Screen::Width()) + slack &&
         p.y <= static_cast<float>(Screen::Height()) + slack;
}

class ScreenShapes : public testing::EngineTest {
 protected:
  // The base SetUp comes first because it resets every static; types registered before it would
  // not be sure to survive. A catalogue that reports any error stops the test here.
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGameTypes();
    DataErrors errors;
    LoadAudioClips(TIDEWATCH_ASSET_DIR, errors);
    LoadSpriteAtlases(TIDEWATCH_ASSET_DIR, errors);
    LoadFontCatalog(TIDEWATCH_ASSET_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().Format();
  }
};

TEST_F(ScreenShapes, EveryTileAndRouteIsInThePictureAndTheHudInTheScreensCorners) {
  for (const char* level : levels) {
    SCOPED_TRACE(level);
    DataCatalog catalog;
    catalog.AddRoot(TIDEWATCH_SHIPPED_DATA_DIR);
    // Declared before the scene, so it is destroyed after it: the scene must go before the level
    // data that holds its entities' pool.
    LevelData data(std::move(catalog));
    // The catalogue has been moved into the level data, so it is read from there.
    UseAnimationData(data.Catalog());
    Scene live;
    Application::Attach(&live, &data);
    ASSERT_TRUE(Application::LoadScene(level)) << LogText();
    for (int i = 0; i < 3; ++i) live.Tick(0.02);

    // One loaded scene serves all four shapes. Nothing ticks between them, so the positions below
    // have to follow the Screen's size when they are asked for.
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(shape.name);
      Screen::SetSize(shape.width, shape.height);
      const auto tiles = live.FindBehaviours<game::Grid>(true);
      ASSERT_FALSE(tiles.empty());
      for (const game::Grid* tile : tiles) {
        const Vec3 at = tile->GetEntity()->WorldPosition();
        // A tile is one unit square around its position, so two opposite corners bound it: a tile
        // at (3, 2) is tested at (2.5, 1.5) and (3.5, 2.5).
        for (const Vec2 corner : {Vec2{at.x - 0.5f, at.y - 0.5f}, Vec2{at.x + 0.5f, at.y + 0.5f}}) {
          EXPECT_TRUE(OnScreen(Camera::WorldToScreen(live, corner))) << tile->GetEntity()->Name() << " is cut off";
        }
      }
      for (const game::Route* route : live.FindBehaviours<game::Route>(true)) {
        const auto& waypoints = route->Waypoints();
        // The first and last waypoints are left out, so those may lie outside the picture. Writing
        // i + 1 < size keeps an empty route from wrapping the unsigned count.
        for (std::size_t i = 1; i + 1 < waypoints.size(); ++i) {
          const Vec3 at = waypoints[i].Get()->WorldPosition();
          EXPECT_TRUE(OnScreen(Camera::WorldToScreen(live, at.XY()))) << waypoints[i].Get()->Name() << " is off the picture";
        }
      }
      // Anchored to the corners: a few dozen reference pixels in, never a bar's width.
      const float most = 60 * std::min(shape.width / 1920.0f, shape.height / 1080.0f);
      // The limit scales with the tighter side: 1440x1080 gives 60 x 0.75 = 45 pixels, 2520x1080
      // stays at 60.
      const ScreenRect bar = live.Find("LevelInterface/ResourceBar")->GetBehaviour<UIRect>()->WindowRect();
      EXPECT_LE(bar.x, most);
      EXPECT_LE(bar.y, most);
      const ScreenRect pause = live.Find("LevelInterface/PauseButton")->GetBehaviour<UIRect>()->WindowRect();
      // The pause button is measured from the far edges, the opposite corner to the resource bar.
      EXPECT_LE(static_cast<float>(shape.width) - (pause.x + pause.width), most);
      EXPECT_LE(static_cast<float>(shape.height) - (pause.y + pause.height), most);
    }
    // The application lets go before the scene and data it points to leave scope.
    Application::Attach(nullptr, nullptr);
  }
}

TEST_F(ScreenShapes, TheArtReachesEveryEdgeOfEveryScene) {
  // The picture's clear colour, the dark sea drawn where no art is.
  const testing::Rgb bare{13, 31, 51};
  struct Case {
    const char* scene;
    const char* script;
  } cases[] = {
      {"Level1", "ticks 2\nclick LevelInterface/Transition/TapCatcher\nwait 0.3\n"},
      {"Level2", "ticks 2\nclick LevelInterface/Transition/TapCatcher\nwait 0.3\n"},
      {"Endless", "ticks 2\nclick LevelInterface/Transition/TapCatcher\nwait 0.3\n"},
      {"Menu", "wait 1.5\n"},
      {"LevelSelect", "ticks 2\n"},
      {"Options", "ticks 2\n"},
  };
  for (const Case& c : cases) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(std::string(c.scene) + " at " + shape.name);
      // The width alone keeps the names apart, as every shape has the same height.
      const fs::path shot = _dir / (std::string(c.scene) + "-" + std::to_string(shape.width) + ".png");
      // The screenshot is added as the last command, so it is taken after the scene's own clicks
      // and waits.
      Write("run.txt", std::string(c.script) + "screenshot " + shot.string() + "\n");
      const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
      ASSERT_EQ(RunApp({"--headless", "--scene", c.scene, "--script", (_dir / "run.txt").string(), "--size", size,
                        "--settings", (_dir / "settings.json").string()}),
                0)
          << LogText();
      const testing::Picture picture(shot);
      ASSERT_TRUE(picture.Loaded());
      const int w = picture.Width(), h = picture.Height(), strip = 6;
      // Each strip is six pixels deep and runs the full length of its edge; at a width of 1440 the
      // right one starts at 1434. A single matching pixel fails the case.
      EXPECT_EQ(picture.Count(bare, 2, 0, 0, strip, h), 0) << "left edge";
      EXPECT_EQ(picture.Count(bare, 2, w - strip, 0, w, h), 0) << "right edge";
      EXPECT_EQ(picture.Count(bare, 2, 0, 0, w, strip), 0) << "top edge";
      EXPECT_EQ(picture.Count(bare, 2, 0, h - strip, w, h), 0) << "bottom edge";
    }
  }
}

}  // namespace
}  // namespace tw
