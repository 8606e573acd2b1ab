// What the player must see stays inside the camera's 16:9 safe box, which every screen shape
// shows: a tile reaching out of it, or a route bending outside it, is named; the spawn and the
// last waypoint past the base may lie outside.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/level_data.h"
#include "game/game_types.h"
#include "support/engine_fixture.h"

namespace tw::game::testing {
namespace {

class SafeAreaLintTest : public tw::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameTypes();
  }
  std::string Errors(const std::string& tileAt, const std::string& bendAt) {
    Write("scenes/Reef.json", R"({"entities": [
      {"name": "Camera", "behaviours": [{"type": "Camera"}]},
      {"name": "Tile", "position": )" +
                                  tileAt + R"(, "behaviours": [{"type": "Grid"}]},
      {"name": "Route", "behaviours": [{"type": "Route", "_waypoints": ["Route/Spawn", "Route/Bend", "Route/End"]}],
       "children": [{"name": "Spawn", "position": [-14, 2]}, {"name": "Bend", "position": )" +
                                  bendAt + R"(},
                    {"name": "End", "position": [12, 0]}]}
    ]})");
    LevelData data(DataCatalog({_dir}));
    std::string found;
    for (const DataError& error : data.LintAll()) {
      const std::string text = error.Format();
      if (text.find("every screen shape shows") != std::string::npos) found += text + "\n";
    }
    return found;
  }
};

TEST_F(SafeAreaLintTest, TilesAndBendsOutsideTheSafeBoxAreNamed) {
  const struct {
    const char* tile;
    const char* bend;
    const char* named;  // nullptr: accepted
  } cases[] = {
      {"[-9, 4]", "[0, 2]", nullptr},  // the tile's edges on the box's, x -9.5 and y 4.5 within 9.6 and 5.4
      {"[-10, 0]", "[0, 2]", "entity 'Tile': Grid.position: the tile at (-10, 0) reaches outside"},
      {"[0, 5.2]", "[0, 2]", "entity 'Tile': Grid.position: the tile at (0, 5.2)"},
      {"[0, 0]", "[0, 6]", "Route._waypoints: element 1 ('Route/Bend') at (0, 6) lies outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tile) + " " + c.bend);
    TearDown();
    SetUp();
    const std::string found = Errors(c.tile, c.bend);
    if (!c.named) {
      EXPECT_EQ(found, "");
      continue;
    }
    EXPECT_NE(found.find(c.named), std::string::npos) << found;
    EXPECT_NE(found.find("scenes/Reef.json"), std::string::npos) << found;
    EXPECT_NE(found.find("x from -9.6 to 9.6, y from -5.4 to 5.4"), std::string::npos) << found;
  }
}

}  // namespace
}  // namespace tw::game::testing
