#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "engine/data/data_error.h"
#include "engine/data/level_data.h"
#include "game/enemies/enemies_level_fixture.h"

namespace tw::game::testing {
namespace {

// Lane runs along y = -3 from x = -8 to 8, then up to (8, 3); Line slants from (-6.7, 3) to (10, 0).
json TileAt(const char* name, float x, float y, json grid) {
  grid["type"] = "Grid";
  return json{{"name", name}, {"position", {x, y}}, {"behaviours", {{{"type", "BoxTrigger"}}, grid}}};
}

class GridLintTest : public EnemiesTest {
 protected:
  // The tiles' findings against the routes, as (entity, field); the tiles' other rules aside.
  std::set<std::pair<std::string, std::string>> TileErrors(const json& tiles, std::vector<DataError>* kept = nullptr) {
    json entities = EnemyLevel({WaveOf({"Sardine"})});
    for (const json& tile : tiles) entities.push_back(tile);
    WriteScene("Level1", entities);
    LevelData data(DataCatalog({_dir}));
    std::set<std::pair<std::string, std::string>> found;
    for (const DataError& error : data.LintAll()) {
      if (error.behaviour != "Grid" || error.field == "_mySprite" || error.entityPath.rfind("Tile", 0) != 0) continue;
      found.emplace(error.entityPath, error.field);
      if (kept) kept->push_back(error);
    }
    return found;
  }
};

TEST_F(GridLintTest, ATileStandsBesideTheRoutesAndItsRoadsLeadToOne) {
  std::vector<DataError> errors;
  const auto found = TileErrors(
      {
          TileAt("TileBeside", 0, -2, {{"_roadSouth", true}}),                       // the channel is south: right
          TileAt("TileCorner", 7, -2, {{"_roadSouth", true}, {"_roadEast", true}}),  // inside the bend
          TileAt("TileOnLane", 0, -3, {}),                                           // on the lane itself
          TileAt("TileOnTheBend", 8, 0, {{"_roadWest", true}}),                      // on the second leg
          TileAt("TileDry", 0, -1, {{"_roadNorth", true}, {"_roadSouth", true}}),    // both sides are sand
          TileAt("TileByTheSlant", 1, 1, {{"_roadNorth", true}}),                    // the slanted route passes north
      },
      &errors);
  EXPECT_EQ(found, (std::set<std::pair<std::string, std::string>>{
                       {"TileOnLane", ""}, {"TileOnTheBend", ""}, {"TileDry", "_roadNorth"}, {"TileDry", "_roadSouth"}}));
  for (const DataError& error : errors) {
    if (error.entityPath == "TileOnLane") {
      EXPECT_NE(error.message.find("stands on the route 'Lane'"), std::string::npos) << error.Format();
      EXPECT_NE(error.message.find("from (-8, -3) to (8, -3)"), std::string::npos) << error.Format();
    }
    if (error.field == "_roadNorth") {
      EXPECT_NE(error.message.find("no route crosses (0, 0)"), std::string::npos) << error.Format();
    }
  }
}

}  // namespace
}  // namespace tw::game::testing
