/*
 * Checks how a tile map drawn in Tiled is turned into a level scene, and how a lint finds a scene
 * that no longer agrees with its map. The fixture copies the pond's files into a scratch folder
 * and keeps the map parsed in memory; a test changes that JSON, saves it and runs the converter on
 * the saved file. A good map is judged by the scene's contents, a spoiled map or description by
 * the text of its errors. The lint test writes the generated scene to disk, edits its text and
 * expects the errors to point at the edit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data_catalog.h"
#include "game/maps/level_map.h"
#include "game/maps/map_lint.h"

namespace tw::game {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The pond (tests/fixtures/maps): a channel along y = 0 from the left edge to x = 3, down to
// y = -3 and on to the base at (7.5, -3); tiles facing each other across the first stretch, a
// pair across the bend's corner, and one pair along the down stretch (the map's laserSpan is 4).
const fs::path Fixture = fs::path(TIDEWATCH_FIXTURES_DIR) / "maps";

// Binary mode keeps the bytes and line endings as they are on disk. A file that can't be opened
// gives an empty string, which json::parse then rejects by throwing, so a missing map stops the
// test in SetUp.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the folders on the way, since tests write into scenes/ and later/scenes/. The stream is
// a temporary, so the file is flushed and closed when the statement ends and can be read straight
// afterwards; earlier contents are replaced.
void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class LevelMapTest : public ::testing::Test {
 public:  // the bad-map cases below spoil the map through these
  // Also called by the bad-map test before each of its cases, so it must work when the folder is
  // already there and must leave nothing of the case before, neither on disk nor in _map.
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture running at once in separate
    // processes don't delete each other's folder.
    _dir = fs::temp_directory_path() /
           ("tidewatch_level_map_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Needed before the copy: fs::copy without an overwrite option fails on a file that already
    // exists, as it would after an aborted run or on a second SetUp.
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    fs::copy(Fixture, _dir, fs::copy_options::recursive);
    _map = json::parse(Read(MapFile()));
  }
  void TearDown() override { fs::remove_all(_dir); }

  fs::path MapFile() const { return _dir / "maps" / "Pond.tmj"; }
  // The converter reads the file, so a change to _map has no effect until this is called.
  void SaveMap() const { WriteText(MapFile(), _map.dump(1)); }
  // Returns a reference into _map, so a test can edit the layer in place; it dangles once SetUp
  // parses the map anew. A missing name throws, which ends the test instead of letting an edit go
  // nowhere.
  json& Layer(const std::string& name) {
    for (json& layer : _map["layers"]) {
      if (layer["name"] == name) return layer;
    }
    throw std::runtime_error("no layer " + name);
  }
  // Looks in the layer named 'Objects', so it throws too if that layer has been renamed. The
  // reference is into _map, as with Layer.
  json& Object(const std::string& name) {
    for (json& object : Layer("Objects")["objects"]) {
      if (object["name"] == name) return object;
    }
    throw std::runtime_error("no object " + name);
  }
  // The data index of the cell centred on world (x, y).
  static int CellAt(int x, int y) { return (6 - y) * 21 + (x + 10); }

  // The scene the tool makes, as plain JSON; fails the test on errors.
  json Made() {
    // Dumping and parsing again gives a plain json value that compares with the literals in the
    // tests whatever JSON type the converter uses. Without a scene the result is null, and the
    // first lookup of "entities" in it throws, so a test doesn't go on with an empty scene.
    const LevelMapOutput out = BuildSceneFromMap(MapFile());
    std::string errors;
    for (const DataError& error : out.errors) errors += error.Format() + "\n";
    EXPECT_TRUE(out.scene) << errors;
    return out.scene ? json::parse(out.scene->dump()) : json();
  }
  // A root that only places a template has no name of its own, so the template's name stands in
  // for it. The result points into `scene`, which must outlive it.
  static const json& Root(const json& scene, const std::string& name) {
    for (const json& root : scene["entities"]) {
      if (root.value("name", root.value("template", std::string())) == name) return root;
    }
    throw std::runtime_error("no root " + name);
  }

  fs::path _dir;
  json _map;
};

// What one tile should hold: `roads` lists the flags that must be true, with the others of the
// four taken as false, and `partners` gives full entity paths, including the 'Tiles' root.
struct TileWanted {
  std::string name;
  std::vector<int> position;
  std::vector<std::string> roads;
  std::vector<std::string> partners;
};

TEST_F(LevelMapTest, ThePondBecomesTilesRoutesAndPicturesWhereItsMapPutsThem) {
  const json scene = Made();
  std::vector<std::string> roots;
  for (const json& root : scene["entities"]) roots.push_back(root.value("name", root.value("template", std::string())));
  EXPECT_EQ(roots, (std::vector<std::string>{"Camera", "Water", "Channel", "Tiles", "Shore", "Base", "Route"})) << "the "
                                                                                                                   "descript"
                                                                                                                   "ion's "
                                                                                                                   "order";

  // A road flag names the side on which the channel lies: Tile -6,1 stands above y = 0, so its
  // road is south. Tile 2,-1 has the channel above it and the down stretch at x = 3 beside it,
  // hence two flags, but just one partner, across that stretch at x = 4.
  const std::vector<TileWanted> wanted = {
      {"Tile -6,1", {-6, 1}, {"_roadSouth"}, {"Tiles/Tile -6,-1"}},
      {"Tile -5,1", {-5, 1}, {"_roadSouth"}, {"Tiles/Tile -5,-1"}},
      {"Tile -4,1", {-4, 1}, {"_roadSouth"}, {"Tiles/Tile -4,-1"}},
      {"Tile 3,1", {3, 1}, {"_roadSouth"}, {"Tiles/Tile 3,-4"}},  // along the down stretch, 4 squares
      {"Tile -6,-1", {-6, -1}, {"_roadNorth"}, {"Tiles/Tile -6,1"}},
      {"Tile -5,-1", {-5, -1}, {"_roadNorth"}, {"Tiles/Tile -5,1"}},
      {"Tile -4,-1", {-4, -1}, {"_roadNorth"}, {"Tiles/Tile -4,1"}},
      {"Tile 2,-1", {2, -1}, {"_roadNorth", "_roadEast"}, {"Tiles/Tile 4,-1"}},  // north: nothing across
      {"Tile 4,-1", {4, -1}, {"_roadWest"}, {"Tiles/Tile 2,-1"}},
      {"Tile 3,-4", {3, -4}, {"_roadNorth"}, {"Tiles/Tile 3,1"}},
  };
  const json& tiles = Root(scene, "Tiles")["children"];
  // Together with the lookup by name below, the equal count rules out extra and doubled tiles: ten
  // tiles for ten different names, each of which must be found.
  ASSERT_EQ(tiles.size(), wanted.size());
  std::map<std::string, const json*> byName;
  for (const json& tile : tiles) byName[tile["name"]] = &tile;
  for (const TileWanted& want : wanted) {
    ASSERT_TRUE(byName.count(want.name)) << want.name;
    const json& tile = *byName[want.name];
    EXPECT_EQ(tile["template"], "BuildTile");
    EXPECT_EQ(tile["position"], json(want.position)) << want.name;
    const json grid = tile["overrides"][""]["Grid"];
    // Goes through all four sides, not just the wanted ones, so a flag set by mistake fails too. A
    // flag left out of the scene counts as false.
    for (const char* road : {"_roadNorth", "_roadEast", "_roadSouth", "_roadWest"}) {
      const bool flagged = std::find(want.roads.begin(), want.roads.end(), road) != want.roads.end();
      EXPECT_EQ(grid.value(road, false), flagged) << want.name << " " << road;
    }
    EXPECT_EQ(grid.value("_pairedGrid", json::array()), json(want.partners)) << want.name;
    EXPECT_EQ(tile.contains("behaviours"), want.name == "Tile -5,1")
        << want.name << ": only the cue tile has the emphasis cue";
  }

  const json& route = Root(scene, "Route");
  // The waypoints are entity paths in swimming order; the two inner corners of the line are
  // numbered from 1, between Spawn and End.
  EXPECT_EQ(route["behaviours"][0]["_waypoints"], json({"Route/Spawn", "Route/Bend 1", "Route/Bend 2", "Route/End"}));
  std::vector<json> points;
  for (const json& child : route["children"]) points.push_back(child["position"]);
  // Five children for four waypoints: the last is the start trigger, which hangs under the route
  // but is not a point on its path. Spawn at x = -12 and End at x = 10 frame the two bends.
  EXPECT_EQ(points, (std::vector<json>{{-12, 0}, {3, 0}, {3, -3}, {10, -3}, {-9.3, 0}}));
  const json& start = route["children"][4];
  EXPECT_EQ(start["tag"], "Start");
  EXPECT_EQ(start["behaviours"][0], json({{"type", "BoxTrigger"}, {"_size", {0.3, 0.9}}}));
  EXPECT_EQ(Root(scene, "Base")["position"], json({7.5, -3}));

  // A 2 x 2 picture is drawn from its cell's bottom-left corner, moved by the layer's offset.
  const json& water = Root(scene, "Water")["children"][0];
  EXPECT_EQ(water["position"], json({-9, 5.5}));
  EXPECT_EQ(water["scale"], 2.02);
  EXPECT_EQ(water["behaviours"],
            json::parse(
                R"([{"type": "SpriteRenderer", "_sprite": "level/water", "_sortingOrder": -4}, {"type": "WaterPattern"}])"));
  EXPECT_EQ(Root(scene, "Shore")["children"][0]["position"], json({-9, -5.5}));
  EXPECT_EQ(Root(scene, "Channel")["children"].size(), 20u);
}

TEST_F(LevelMapTest, TheMapsLaserSpanIsTheLongestRunOfChannelAPairSpans) {
  // The pair at (3, 1) and (3, -4) has the squares y = 0, -1, -2 and -3 between it, four in all,
  // so a span of 3 is just too short. The property is reached by position, so laserSpan must stay
  // the first one in the fixture's map.
  _map["properties"][0]["value"] = 3;
  SaveMap();
  const json scene = Made();
  for (const json& tile : Root(scene, "Tiles")["children"]) {
    if (tile["name"] != "Tile 3,1" && tile["name"] != "Tile 3,-4") continue;
    EXPECT_FALSE(tile["overrides"][""]["Grid"].contains("_pairedGrid")) << tile.dump();
    // With the pairing gone, the first key of Grid is the tile's one road flag. Losing the partner
    // must not lose the road, as the two are separate facts.
    EXPECT_TRUE(tile["overrides"][""]["Grid"].begin()->get<bool>()) << "the road flag stays";
  }
}

TEST_F(LevelMapTest, ABadMapNamesItsFileTheLayerOrObjectAndWhatWasExpected) {
  struct Case {
    const char* what;
    // Takes the fixture by its base type, which is why its members are public: a test's generated
    // subclass may not reach protected members through a reference to the base.
    std::function<void(LevelMapTest&)> spoil;
    std::string expected;  // part of one error's line
  };
  // The cell in a message is column, then row from the top, both from 0. CellAt(0, 0) is 6 * 21 +
  // 10 = 136, which is cell (10, 6), and CellAt(0, 3) is 3 * 21 + 10 = 73, cell (10, 3). The
  // flipped tile is id 3 with the top bit set, where Tiled keeps the horizontal flip.
  const std::vector<Case> cases = {
      {"even width", [](LevelMapTest& t) { t._map["width"] = 20; }, "Pond.tmj: width: expected an odd number of columns"},
      {"not orthogonal", [](LevelMapTest& t) { t._map["orientation"] = "isometric"; },
       "orientation: expected \"orthogonal\""},
      {"no tiles layer", [](LevelMapTest& t) { t.Layer("Tiles")["name"] = "Tyles"; },
       "layers: expected a tile layer named 'Tiles'"},
      {"base64 cells", [](LevelMapTest& t) { t.Layer("Channel")["encoding"] = "base64"; },
       "layer 'Channel': encoding: expected the tile layer format CSV"},
      {"short data", [](LevelMapTest& t) { t.Layer("Tiles")["data"].erase(0); },
       "layer 'Tiles': data: expected 273 cells (21 x 13)"},
      {"tile on the channel", [](LevelMapTest& t) { t.Layer("Tiles")["data"][CellAt(0, 0)] = 4; },
       "layer 'Tiles': cell (10, 6): a buildable tile stands on a channel square"},
      {"flipped tile", [](LevelMapTest& t) { t.Layer("Channel")["data"][CellAt(0, 0)] = 0x80000003u; },
       "layer 'Channel': cell (10, 6): expected a tile as the tileset draws it"},
      {"unknown tile", [](LevelMapTest& t) { t.Layer("Channel")["data"][CellAt(0, 0)] = 99; },
       "cell (10, 6): tile id 99 is no tile"},
      {"big tile on the grid", [](LevelMapTest& t) { t.Layer("Channel")["data"][CellAt(-9, 0)] = 1; },
       "layer 'Channel': cell (1, 6): expected a tile one cell in size (64 px)"},
      {"picture without sprite", [](LevelMapTest& t) { t.Layer("Water")["data"][CellAt(0, 3)] = 4; },
       "layer 'Water': cell (10, 3): its tile has no 'sprite' property"},
      {"misspelt property", [](LevelMapTest& t) { t.Layer("Water")["properties"][0]["name"] = "sortOrder"; },
       "layer 'Water': property 'sortOrder': unknown property (expected sortingOrder, guide)"},
      {"route as a point",
       [](LevelMapTest& t) {
         // Tiled marks the shape of an object by which key it has, so the polyline has to go
         // before the object counts as a point.
         t.Object("Route").erase("polyline");
         t.Object("Route")["point"] = true;
       },
       "layer 'Objects': object 'Route' (id 1): expected a polyline of two points or more"},
      {"base as a rectangle",
       [](LevelMapTest& t) {
         t.Object("Base").erase("point");
         t.Object("Base")["width"] = 64;
         t.Object("Base")["height"] = 64;
       },
       "object 'Base' (id 3): expected a point"},
      {"unknown type", [](LevelMapTest& t) { t.Object("Base")["type"] = "castle"; },
       "object 'Base' (id 3): type: expected the type route"},
      {"start for no route",
       [](LevelMapTest& t) {
         // Replaces the whole property list, so the trigger names a route that the map doesn't
         // have.
         t.Object("Start")["properties"] = json::parse(R"([{"name": "route", "type": "string", "value": "Lane"}])");
       },
       "object 'Start' (id 2): property 'route': no route object named 'Lane'"},
      {"turned object", [](LevelMapTest& t) { t.Object("Start")["rotation"] = 45; },
       "object 'Start' (id 2): rotation: expected 0"},
      {"offset as text", [](LevelMapTest& t) { t.Layer("Water")["offsetx"] = "32"; },
       "Pond.tmj: expected a map as Tiled writes it"},
  };
  for (const Case& c : cases) {
    // Starts from the unspoiled map again; otherwise the spoilings would pile up and a case could
    // pass on an error left by an earlier one.
    SetUp();
    c.spoil(*this);
    SaveMap();
    const LevelMapOutput out = BuildSceneFromMap(MapFile());
    EXPECT_FALSE(out.scene) << c.what;
    std::string lines;
    bool found = false;
    for (const DataError& error : out.errors) {
      lines += error.Format() + "\n";
      // One spoiling may bring several errors, so it is enough that one of them has the expected
      // text, while the file and line are checked on every one.
      found = found || error.Format().find(c.expected) != std::string::npos;
      EXPECT_EQ(error.file, MapFile().string()) << c.what;
      // A value of the wrong JSON type is reported for the map as a whole, so this case alone is
      // not held to a line number.
      if (std::string(c.what) != "offset as text") {
        EXPECT_GT(error.line, 0) << c.what << ": " << error.Format();
      }
    }
    EXPECT_TRUE(found) << c.what << ": expected a line with\n  " << c.expected << "\ngot\n" << lines;
  }
}

TEST_F(LevelMapTest, TheDescriptionPlacesEveryRootOfTheMapOnce) {
  const fs::path description = _dir / "maps" / "Pond.level.json";
  // The number in entities[6] counts from 0 and so means the seventh entry, the one added after
  // the six roots the map makes.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"entities": [{"map": "Water"}, {"map": "Channel"}, {"map": "Tiles"}, {"map": "Shore"}, {"map": "Base"}]})",
       "Pond.level.json: entities: does not place the map's 'Route'"},
      {R"({"entities": [{"map": "Water"}, {"map": "Channel"}, {"map": "Tiles"}, {"map": "Shore"}, {"map": "Base"}, {"map": "Route"}, {"map": "Reef"}]})",
       "entities[6].map: the map Pond.tmj makes no root 'Reef' (it makes 'Water', "},
      {R"({"entities": [{"map": "Water"}, {"map": "Channel"}, {"map": "Tiles"}, {"map": "Shore"}, {"map": "Base"}, {"map": "Route"}, {"map": "Route"}]})",
       "entities[6].map: places the map's 'Route' a second time"},
      {R"({"entities": [], "waves": 3})", "Pond.level.json: waves: unknown key"},
  };
  // Each case overwrites the same description and the map itself stays untouched, so no new SetUp
  // is needed here.
  for (const auto& [text, expected] : cases) {
    WriteText(description, text);
    const LevelMapOutput out = BuildSceneFromMap(MapFile());
    EXPECT_FALSE(out.scene) << text;
    std::string lines;
    for (const DataError& error : out.errors) lines += error.Format() + "\n";
    EXPECT_NE(lines.find(expected), std::string::npos) << "expected\n  " << expected << "\ngot\n" << lines;
  }
}

TEST_F(LevelMapTest, TheLintFindsASceneEditedAwayFromItsMap) {
  const fs::path sceneFile = _dir / "scenes" / "Pond.json";
  // The scene is saved under the map's own file name, Pond, in the scenes folder. It must lint
  // without errors before it is edited, or the counts below would mean nothing.
  const LevelMapOutput made = BuildSceneFromMap(MapFile());
  ASSERT_TRUE(made.scene);
  const std::string scene = FormatScene(*made.scene);
  WriteText(sceneFile, scene);
  DataErrors errors;
  LintLevelMaps(DataCatalog({_dir}), errors);
  EXPECT_TRUE(errors.empty()) << errors.front().Format();

  struct Case {
    std::string from, to;  // an edit of the scene's text
    std::string entity, behaviour, field;
  };
  // Covers a changed flag, an added partner, an added flag, two moved entities and a changed
  // order. The search texts depend on the layout FormatScene writes, so a change of format means
  // changing them too. A position belongs to the entity, not to a behaviour, so the behaviour is
  // empty there.
  const std::vector<Case> cases = {
      {R"("Tile -6,1", "position": [-6, 1], "overrides": {"": {"Grid": {"_roadSouth": true)",
       R"("Tile -6,1", "position": [-6, 1], "overrides": {"": {"Grid": {"_roadSouth": false)", "Tiles/Tile -6,1", "Grid",
       "_roadSouth"},
      {R"("_roadWest": true, "_pairedGrid": ["Tiles/Tile 2,-1"])",
       R"("_roadWest": true, "_pairedGrid": ["Tiles/Tile 2,-1", "Tiles/Tile 3,-4"])", "Tiles/Tile 4,-1", "Grid",
       "_pairedGrid"},
      {R"("_roadNorth": true, "_roadEast": true)", R"("_roadNorth": true, "_roadEast": true, "_roadWest": true)",
       "Tiles/Tile 2,-1", "Grid", "_roadWest"},
      {R"({"name": "Bend 2", "position": [3, -3]})", R"({"name": "Bend 2", "position": [3, -2]})", "Route/Bend 2", "",
       "position"},
      {R"("Tile 3,-4", "position": [3, -4])", R"("Tile 3,-4", "position": [3, -5])", "Tiles/Tile 3,-4", "", "position"},
      {R"("Route/Bend 2", "Route/End")", R"("Route/End", "Route/Bend 2")", "Route", "Route", "_waypoints"},
  };
  for (const Case& c : cases) {
    std::string edited = scene;
    const std::size_t at = edited.find(c.from);
    // Without this check, a text that no longer occurs would make the replace throw instead of
    // naming the case.
    ASSERT_NE(at, std::string::npos) << c.from;
    edited.replace(at, c.from.size(), c.to);
    WriteText(sceneFile, edited);
    // Keeps the errors of the case before out of the count of exactly one.
    errors.clear();
    LintLevelMaps(DataCatalog({_dir}), errors);
    ASSERT_EQ(errors.size(), 1u) << c.to;
    const DataError& error = errors.front();
    EXPECT_EQ(error.file, sceneFile.string());
    EXPECT_EQ(error.entityPath, c.entity);
    EXPECT_EQ(error.behaviour, c.behaviour);
    EXPECT_EQ(error.field, c.field);
    EXPECT_NE(error.message.find("does not match the map " + MapFile().string()), std::string::npos) << error.Format();
    EXPECT_GT(error.line, 0) << error.Format();
  }

  // A tile taken out, or one added by hand.
  std::string edited = scene;
  const std::size_t tile = edited.find(R"({"template": "BuildTile", "name": "Tile 3,-4")");
  // Replaces everything up to the line's end, where a comma would be lost as well, so this needs
  // the tile to be the last in its list. It takes one tile out and adds another at once, and both
  // must be reported.
  edited.replace(tile, edited.find('\n', tile) - tile,
                 R"({"template": "BuildTile", "name": "Tile 5,2", "position": [5, 2]})");
  WriteText(sceneFile, edited);
  errors.clear();
  LintLevelMaps(DataCatalog({_dir}), errors);
  std::string lines;
  for (const DataError& error : errors) lines += error.Format() + "\n";
  EXPECT_NE(lines.find("entity 'Tiles/Tile 3,-4': does not match the map"), std::string::npos) << lines;
  EXPECT_NE(lines.find("entity 'Tiles/Tile 5,2': the map " + MapFile().string() + " makes no such entity"),
            std::string::npos)
      << lines;

  // A later data folder that replaces the scene without a map of its own is not held to this map.
  const fs::path later = _dir / "later";
  // The first folder still holds the hand-edited scene from the step above, which fails the lint
  // on its own; no errors here shows that the later scene has taken its place. The folder lies
  // inside _dir, so TearDown removes it too.
  WriteText(later / "scenes" / "Pond.json", R"({"entities": []})");
  errors.clear();
  LintLevelMaps(DataCatalog({_dir, later}), errors);
  EXPECT_TRUE(errors.empty()) << errors.front().Format();
}

}  // namespace
}  // namespace tw::game
