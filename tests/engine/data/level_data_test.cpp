/*
 * Writes small JSON data sets to disk, loads them through LevelData and checks either the entities
 * that come out or the errors that refuse them. The fixture builds its LevelData on first use and
 * then keeps it, and LevelData remembers what it has read, so a test writes its files before the
 * first load and drops the object before loading changed ones. Mistakes are mostly held in tables:
 * a case gives the files, what to load and the errors expected, and one loop runs them. The
 * remaining tests cover limits, overrides, references, folder precedence, the lint, and when
 * entity memory is freed. Tests of live behaviour load a scene through Application and compare it
 * with the prototypes LevelData holds.
 */
#include "engine/data/level_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/entity_pool.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/shown_text.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"
#include "engine/data/json_file.h"
#include "engine/data/lint_context.h"
#include "engine/data/lint_rules.h"
#include "engine/engine_types.h"
#include "support/engine_fixture.h"
#include "support/probe_behaviour.h"
#include "support/stub_assets.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using testing::Marker;
using testing::Probe;

// Counts its frees, to see when an entity's memory goes back to the pool.
class LevelFreeWatch : public Behaviour {
  TW_BEHAVIOUR(LevelFreeWatch)

 public:
  // Registers no fields, so the JSON below places this behaviour with nothing but its "type".
  static void Describe(TypeBuilder<LevelFreeWatch>&) {}
  // Runs for prototypes and live copies alike, so one scene that is loaded and played can account
  // for two frees of the same fish.
  ~LevelFreeWatch() override { ++freed; }
  // Shared by all instances and set to zero in SetUp. Tests still take a reading just before the
  // step they check and compare differences, since loading alone may already have freed something.
  static inline int freed = 0;
};

// Streamed after assertions, so a wrong count shows the whole list with one error to a line. An
// empty list gives "no errors" rather than a blank message.
std::string Listed(const DataErrors& errors) {
  std::string text;
  for (const DataError& error : errors) text += "\n  " + error.Format();
  return errors.empty() ? "no errors" : text;
}

// A scene file holding the given entities.
std::string SceneOf(const std::string& entities) { return R"({"entities": [)" + entities + "]}"; }

// One root "Reef" with one behaviour.
std::string ReefWith(const std::string& behaviour) {
  // The text is pasted inside the array, so a caller may pass several objects separated by commas:
  // `{"type": "Marker"}, {"type": "Nope"}` makes behaviours[0] and behaviours[1]. The text in
  // front is 46 characters on one line, which matters wherever a column is expected.
  return SceneOf(R"({"name": "Reef", "behaviours": [)" + behaviour + "]}");
}

// A template "Pod" whose root aims at its own child, which carries two markers.
constexpr const char* PodTemplate = R"({
  "name": "Pod", "position": [0, 0, 5],
  "behaviours": [{"type": "Probe", "_count": 3, "_speed": 2, "_label": "pod", "_target": "Pod/Eye", "_partner": "Pod/Eye"}],
  "children": [{"name": "Eye", "position": [0, 1],
                "behaviours": [{"type": "Marker", "_id": 1}, {"type": "Marker", "_id": 2}]}]
})";

// Gives each test a base data folder, an optional mod folder and a LevelData over both. The
// helpers that return references hand out objects owned by _data or _scene, so such a reference
// ends when that member is reset or replaced.
class LevelDataTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    // Must come first: the paths below are built on _dir, which the base fixture provides.
    EngineTest::SetUp();
    // The JSON in these tests names these types in "type", and a name that is not registered is
    // reported as an unknown behaviour type. They are therefore added before any file is read.
    TypeRegistry::Add<Marker>();
    TypeRegistry::Add<Probe>();
    TypeRegistry::Add<LevelFreeWatch>();
    LevelFreeWatch::freed = 0;
    // The base folder exists even for a test that writes nothing. The mod folder is deliberately
    // not made here, because its existence is what makes Data() add it.
    fs::create_directories(Base());
  }

  fs::path Base() const { return _dir / "base"; }
  fs::path Mod() const { return _dir / "mod"; }

  // Callers pass nested paths such as "templates/eggs/Egg.json", also right after the whole base
  // folder was removed, so this relies on WriteFile making the folders in between.
  static void Write(const fs::path& root, const std::string& relative, const std::string& text) {
    testing::WriteFile(root / relative, text);
  }
  void Write(const std::string& relative, const std::string& text) { Write(Base(), relative, text); }
  // An empty map writes nothing, which is how the case of a missing build.json is set up.
  void WriteAll(const std::map<std::string, std::string>& files) {
    for (const auto& [relative, text] : files) Write(relative, text);
  }

  // Over the base folder, and the mod folder after it when a test wrote one.
  LevelData& Data() {
    // Built once, on the first call. Whether there is a mod folder is decided at that moment, so a
    // mod file written later is not seen until _data is reset and built anew.
    if (!_data) {
      DataCatalog catalog({Base()});
      // Added after the base, which gives the mod precedence: where both folders have the same
      // relative path, the later root's file is the one read.
      if (fs::exists(Mod())) catalog.AddRoot(Mod());
      _data = std::make_unique<LevelData>(std::move(catalog));
    }
    return *_data;
  }

  // How an error names a file: the path as found, or as asked for when no folder has it.
  std::string FileName(const std::string& relative) const {
    // The mod is tried first, in step with the precedence in Data(). With scenes/Level.json in
    // both folders this gives the mod's path; with templates/Ghost.json in neither, the relative
    // name comes back unchanged, as the loader reports it.
    if (fs::exists(Mod() / relative)) return (Mod() / relative).string();
    if (fs::exists(Base() / relative)) return (Base() / relative).string();
    return relative;
  }

  // Loads a scene that is expected to be good. The Template returned belongs to _data and is the
  // same object on later calls, which the tests use to compare addresses.
  const Template& GoodScene(const std::string& name) {
    DataErrors errors;
    const Template* scene = Data().FindScene(name, errors);
    EXPECT_TRUE(errors.empty()) << Listed(errors);
    // ASSERT macros return without a value, so they cannot be used in a function that returns a
    // reference. Throwing ends the test as a failure instead of letting a null pointer be
    // dereferenced.
    if (!scene) throw std::runtime_error("scene " + name + " did not load");
    return *scene;
  }
  // As GoodScene, for a template. The name is the path below templates/ without its extension, so
  // "eggs/Egg" reads templates/eggs/Egg.json.
  const Template& GoodTemplate(const std::string& name) {
    DataErrors errors;
    const Template* found = Data().FindTemplate(name, errors);
    EXPECT_TRUE(errors.empty()) << Listed(errors);
    if (!found) throw std::runtime_error("template " + name + " did not load");
    return *found;
  }

  // Loads the scene into a live scene as the application does.
  Scene& Play(const std::string& name) {
    // Replaces the scene of an earlier call, so a reference or entity pointer taken from that one
    // must not be used afterwards.
    _scene = std::make_unique<Scene>();
    // Attach comes before LoadScene, which takes only a name and so needs the scene to fill and
    // the data to read from already set.
    Application::Attach(_scene.get(), &Data());
    EXPECT_TRUE(Application::LoadScene(name));
    return *_scene;
  }

  // Finds the behaviour by its place among those of the same type, counted from 1 as in the data
  // files: Get<Marker>(eye, 2) is the one written "Marker#2", at index 1 of the list. An ordinal
  // below 1 is not allowed.
  template <class T> static T& Get(Entity* entity, int ordinal = 1) {
    // Callers pass the result of Find or FindChild straight in, so a path that found nothing ends
    // up here and fails the test with a message.
    if (!entity) throw std::runtime_error("no such entity");
    std::vector<T*> all = entity->GetBehaviours<T>();
    if (static_cast<int>(all.size()) < ordinal) throw std::runtime_error(entity->Name() + " lacks the behaviour");
    return *all[ordinal - 1];
  }
};

// What one DataError should hold. The path, behaviour and field are compared exactly, so leaving
// one empty requires it to be empty in the error too; only the message is matched in part.
struct ExpectedError {
  std::string file;  // relative to the data folder
  std::string entityPath;
  std::string behaviour;
  std::string field;
  std::string message;  // a part of the message
  // Zero means the place is not checked. Lines count from 1, so zero cannot be mistaken for a real
  // one.
  int line = 0;         // where, when given
  int column = 0;
};

// Selects which LevelData call a case makes: FindScene, FindTemplate or BuildOrder.
enum class Loading { Scene, Template, BuildOrder };

// One row of the error tables: a complete data set, the call to make on it and the errors that
// must come back.
struct ErrorCase {
  std::string title;
  // Text by path relative to the base folder. Nothing carries over from the case before, so a
  // template that is placed has to be listed here as well.
  std::map<std::string, std::string> files;
  Loading load;
  std::string name;  // the scene or template asked for
  // In the order they are reported, which is not always the order in the file: an error inside a
  // placed template comes before the one on the entity that places it.
  std::vector<ExpectedError> expected;
};

// Loads each case's files and checks that the load fails with exactly the errors expected,
// each naming its file, entity, behaviour and field, and the formatted line carrying all of it.
class LevelDataErrorTest : public LevelDataTest {
 protected:
  // Used both as the path to write and as the file an error should name, so the two cannot drift
  // apart.
  static inline const std::string level = "scenes/Level.json";
  // The bounds are those of a 32-bit signed int. A case appends the refused value as JSON text, so
  // a string keeps its quotes: `got "three"`.
  static inline const std::string badInt = "expected a whole number from -2147483648 to 2147483647, got ";

  // Runs each case on its own folder and its own LevelData, then compares the errors one by one
  // with those expected, first as fields and then as the formatted line.
  void ExpectReported(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
      SCOPED_TRACE(c.title);
      // Without this, a template written by an earlier case could satisfy a reference that the
      // current case expects to fail.
      fs::remove_all(Base());
      WriteAll(c.files);
      // LevelData remembers files it has read and refused. Most cases load the same "Level", so a
      // kept object would answer from the case before and report nothing new.
      _data.reset();
      DataErrors errors;
      // A failed load also has to give no result: a null template, or an empty build order.
      switch (c.load) {
        case Loading::Scene: EXPECT_EQ(Data().FindScene(c.name, errors), nullptr); break;
        case Loading::Template: EXPECT_EQ(Data().FindTemplate(c.name, errors), nullptr); break;
        case Loading::BuildOrder: EXPECT_TRUE(Data().BuildOrder(errors).empty()); break;
      }
      // The loop indexes c.expected by the position in errors, so the sizes must agree first. On a
      // mismatch this returns from the function, and the cases after it do not run.
      ASSERT_EQ(errors.size(), c.expected.size()) << Listed(errors);
      for (std::size_t i = 0; i < errors.size(); ++i) {
        const DataError& got = errors[i];
        const ExpectedError& want = c.expected[i];
        // Worked out while the case's files are still on disk. A file that exists gives its full
        // path under the base folder; one that was only asked for keeps its relative name.
        const std::string file = FileName(want.file);
        EXPECT_EQ(got.file, file);
        EXPECT_EQ(got.entityPath, want.entityPath);
        EXPECT_EQ(got.behaviour, want.behaviour);
        EXPECT_EQ(got.field, want.field);
        EXPECT_NE(got.message.find(want.message), std::string::npos) << got.message;
        // The place is compared only where a case gives one. Line and column are compared as a
        // pair, so a failure shows both.
        if (want.line > 0) {
          EXPECT_EQ(std::pair(got.line, got.column), std::pair(want.line, want.column)) << got.Format();
        }
        // The formatted line carries all of it, in the order a designer reads it.
        const std::string line = got.Format();
        std::string prefix = file;
        if (!want.entityPath.empty()) prefix += ": entity '" + want.entityPath + "'";
        if (!want.behaviour.empty() || !want.field.empty()) {
          // The dot joins a behaviour to its field, so it appears only when both are given. A lone
          // field such as "colour" or a lone behaviour stands without it.
          prefix += ": " + want.behaviour + (want.behaviour.empty() || want.field.empty() ? "" : ".") + want.field;
        }
        // rfind with start position 0 can match only at the very beginning, so this tests that the
        // line starts with the prefix. The ": " added here also rules out a longer field name that
        // merely begins the same way.
        EXPECT_EQ(line.rfind(prefix + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(want.message), std::string::npos) << line;
      }
    }
  }
};

TEST_F(LevelDataErrorTest, AMistakeInTheFileOrAnEntityNamesWhereItIsAndWhatWasExpected) {
  // An entity without a usable name is reported on its parent by its place in the list, counted
  // from 0: the second root is "entities[1]" with an empty path, and the nameless child of Reef is
  // "children[0]" on "Reef". The cases with 1e39 and 3.5e38 use numbers a double holds but a float
  // does not.
  ExpectReported({
      {"unknown key on an entity",
       {{level, SceneOf(R"({"name": "Reef", "colour": "red"})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "colour",
         "unknown key (an entity has name, tag, active, position, rotation, scale, behaviours, children)", 1, 32}}},
      {"unknown key on a template instance",
       {{level, SceneOf(R"({"template": "Pod", "colour": 1})")}, {"templates/Pod.json", R"({"name": "Pod"})"}},
       Loading::Scene,
       "Level",
       {{level, "Pod", "", "colour",
         "unknown key (a template instance has template, name, tag, active, position, rotation, scale, overrides"}}},
      {"unknown key in a scene file",
       {{level, R"({"entities": [], "entity": []})"}},
       Loading::Scene,
       "Level",
       {{level, "", "", "entity", "unknown key (a scene file has only \"entities\")"}}},
      {"scene file that is not an object",
       {{level, "[]"}},
       Loading::Scene,
       "Level",
       {{level, "", "", "", "expected an object with \"entities\", got []"}}},
      {"invalid JSON",
       {{level, "{\n  \"entities\": [\n    {\"name\": \"Reef\",}\n  ]\n}"}},
       Loading::Scene,
       "Level",
       {{level, "", "", "", "not valid JSON", 3, 21}}},
      {"empty file", {{level, ""}}, Loading::Scene, "Level", {{level, "", "", "", "not valid JSON", 1, 1}}},
      {"a key written twice",
       {{level, R"({"entities": [{"name": "Reef", "tag": "A", "tag": "B"}]})"}},
       Loading::Scene,
       "Level",
       {{level, "", "", "", "has the key \"tag\" twice in one object, expected each key once", 1, 32}}},
      {"missing name",
       {{level, SceneOf(R"({"name": "Reef"}, {"tag": "Rock"})")}},
       Loading::Scene,
       "Level",
       {{level, "", "", "entities[1]", "expected \"name\" with a non-empty string"}}},
      {"empty name of a child",
       {{level, SceneOf(R"({"name": "Reef", "children": [{"name": ""}]})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "children[0]", "expected \"name\" with a non-empty string"}}},
      {"name with a slash",
       {{level, SceneOf(R"({"name": "Reef/Rock"})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef/Rock", "", "name", "a name may not contain '/'"}}},
      {"instance name with a slash",
       {{level, SceneOf(R"({"template": "Pod", "name": "Left/Pod"})")}, {"templates/Pod.json", R"({"name": "Pod"})"}},
       Loading::Scene,
       "Level",
       {{level, "Left/Pod", "", "name", "a name may not contain '/'"}}},
      {"tag",
       {{level, SceneOf(R"({"name": "Reef", "tag": 3})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "tag", "expected a string, got 3"}}},
      {"active flag",
       {{level, SceneOf(R"({"name": "Reef", "active": "yes"})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "active", "expected true or false, got \"yes\""}}},
      {"position",
       {{level, SceneOf(R"({"name": "Reef", "position": [1]})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "position", "expected [x, y] or [x, y, z], numbers within a float's range, got [1]"}}},
      {"rotation",
       {{level, SceneOf(R"({"name": "Reef", "rotation": [90]})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "rotation", "expected degrees about z as a number within a float's range, got [90]"}}},
      {"scale",
       {{level, SceneOf(R"({"name": "Reef", "scale": "big"})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "scale",
         "expected a number, [x, y] or [x, y, z], numbers within a float's range, got \"big\""}}},
      {"position beyond a float",
       {{level, SceneOf(R"({"name": "Reef", "position": [1e39, 0]})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "position", "numbers within a float's range, got [1e+39,0]"}}},
      {"rotation beyond a float",
       {{level, SceneOf(R"({"name": "Reef", "rotation": -1e300})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "rotation", "within a float's range, got -1e+300"}}},
      {"float field beyond a float",
       {{level, ReefWith(R"({"type": "Probe", "_speed": 3.5e38})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_speed", "3.5e+38"}}},
      {"children",
       {{level, SceneOf(R"({"name": "Reef", "children": {}})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "children", "expected an array of entities, got {}"}}},
  });
}

// Mistakes in the behaviours list and in field values. Before a behaviour's type is known it can
// only be named by its index, "behaviours[1]"; after that, errors carry the type name and, from
// the second of a type on, its number.
TEST_F(LevelDataErrorTest, AMistakeInABehaviourOrItsFieldNamesWhereItIsAndWhatWasExpected) {
  // Numbers count within one type: in Marker, Probe, Marker, Marker the last is "Marker#3"
  // although it is the fourth behaviour. Its "enabled" error is expected before the "_id" error of
  // Marker#2, and likewise "_idd" before "_id" in the override, so flags and unknown fields are
  // reported ahead of bad field values. The two integer cases lie one step outside the range at
  // either end.
  ExpectReported({
      {"unknown behaviour type",
       {{level, ReefWith(R"({"type": "Marker"}, {"type": "Nope"})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "behaviours[1]", "unknown behaviour type 'Nope'"}}},
      {"behaviour without a type",
       {{level, ReefWith(R"({"_id": 1})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "", "behaviours[0]", "expected \"type\" with the behaviour's type name"}}},
      {"unknown field, deep in the tree",
       {{level,
         SceneOf(R"({"name": "Reef", "children": [{"name": "Rock", "behaviours": [{"type": "Probe", "_cuont": 3}]}]})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef/Rock", "Probe", "_cuont",
         "unknown field (Probe has _count, _speed, _alive, _label, _offset, _home, _tint, _anchor, _picture, _target, "
         "_partner, _spawn, _waves, _route)"}}},
      {"enabled flag",
       {{level, ReefWith(R"({"type": "Marker", "enabled": "no"})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Marker", "enabled", "expected true or false, got \"no\""}}},
      {"later behaviours of one type, named as the dump names them",
       {{level,
         ReefWith(
             R"({"type": "Marker"}, {"type": "Probe"}, {"type": "Marker", "_id": "two"}, {"type": "Marker", "enabled": 0})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Marker#3", "enabled", "expected true or false, got 0"},
        {level, "Reef", "Marker#2", "_id", badInt + "\"two\""}}},
      {"override of a later behaviour",
       {{level, SceneOf(R"({"template": "Pod", "overrides": {"Eye": {"Marker#2": {"_id": "x", "_idd": 1}}}})")},
        {"templates/Pod.json", PodTemplate}},
       Loading::Scene,
       "Level",
       {{level, "Pod/Eye", "Marker#2", "_idd", "unknown field (Marker has"},
        {level, "Pod/Eye", "Marker#2", "_id", badInt + "\"x\""}}},
      {"int given a string",
       {{level, ReefWith(R"({"type": "Probe", "_count": "three"})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_count", badInt + "\"three\""}}},
      {"int above 32 bits",
       {{level, ReefWith(R"({"type": "Probe", "_count": 2147483648})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_count", badInt + "2147483648"}}},
      {"int below 32 bits",
       {{level, ReefWith(R"({"type": "Probe", "_count": -2147483649})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_count", badInt + "-2147483649"}}},
      {"int given a fraction",
       {{level, ReefWith(R"({"type": "Probe", "_count": 2.5})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_count", badInt + "2.5"}}},
      {"float",
       {{level, ReefWith(R"({"type": "Probe", "_speed": "fast"})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_speed", "expected a number, got \"fast\""}}},
      {"bool",
       {{level, ReefWith(R"({"type": "Probe", "_alive": 1})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_alive", "expected true or false, got 1"}}},
      {"string",
       {{level, ReefWith(R"({"type": "Probe", "_label": 5})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_label", "expected a string, got 5"}}},
      {"vec2",
       {{level, ReefWith(R"({"type": "Probe", "_offset": [1]})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_offset", "expected [x, y] with two numbers, got [1]"}}},
      {"vec3",
       {{level, ReefWith(R"({"type": "Probe", "_home": [1, "a", 2]})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_home", "expected [x, y] or [x, y, z] with numbers, got [1,\"a\",2]"}}},
      {"array that is not one",
       {{level, ReefWith(R"({"type": "Probe", "_waves": 3})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_waves", "expected an array of int, got 3"}}},
      {"array element",
       {{level, ReefWith(R"({"type": "Probe", "_waves": [1, 2, "x"]})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_waves", "element 2: " + badInt + "\"x\""}}},
  });
}

// Paths in a scene start at the name of one of its roots, and paths in a template start at the
// template's own root: "Pod/Eye" would resolve where a bare "Eye" does not. The array case counts
// elements from 0, so "Kelp" is element 1.
TEST_F(LevelDataErrorTest, AReferenceThatDoesNotResolveNamesWhereItIsAndWhatWasExpected) {
  // A path must lead to exactly one entity; two siblings named "Rock" make it ambiguous rather
  // than picking the first. A reference to a behaviour also needs the entity to carry one of that
  // type, and Reef has only a Probe where a Marker is wanted.
  ExpectReported({
      {"entity path that does not resolve",
       {{level, ReefWith(R"({"type": "Probe", "_target": "Reef/Nowhere"})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_target", "no entity 'Reef/Nowhere' in this file"}}},
      {"entity path in an array",
       {{level, ReefWith(R"({"type": "Probe", "_route": ["Reef", "Kelp"]})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_route", "element 1: no entity 'Kelp' in this file"}}},
      {"entity path given a number",
       {{level, ReefWith(R"({"type": "Probe", "_target": 4})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_target", "expected an entity path or null, got 4"}}},
      {"ambiguous path",
       {{level, SceneOf(R"({"name": "Reef", "behaviours": [{"type": "Probe", "_target": "Reef/Rock"}],
                             "children": [{"name": "Rock"}, {"name": "Rock"}]})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_target", "the path 'Reef/Rock' is ambiguous: 2 entities are named 'Rock' there"}}},
      {"ref to an entity without that behaviour",
       {{level, ReefWith(R"({"type": "Probe", "_partner": "Reef"})")}},
       Loading::Scene,
       "Level",
       {{level, "Reef", "Probe", "_partner", "expected an entity with a Marker, but 'Reef' has none"}}},
      {"template path that does not start at the root",
       {{"templates/Pod.json",
         R"({"name": "Pod", "behaviours": [{"type": "Probe", "_target": "Eye"}], "children": [{"name": "Eye"}]})"}},
       Loading::Template,
       "Pod",
       {{"templates/Pod.json", "Pod", "Probe", "_target",
         "no entity 'Eye' in this file (paths start with the root's name 'Pod')"}}},
  });
}

// Placing a template and naming one in a field fail in the same two steps: one error on the
// template's file, then one on the entity or field that asked for it.
TEST_F(LevelDataErrorTest, AMissingOrSelfPlacingTemplateNamesWhereItIsAndWhatWasExpected) {
  // Errors appear from the inside out. For A placing B placing A, the second request for A finds
  // it still being read, so A's file is named first, then B's entity "B/A", then "A/B". An
  // instance without a name takes the template's, which is why these paths read "Loop/Loop" and
  // "Ghost".
  ExpectReported({
      {"missing template placed",
       {{level, SceneOf(R"({"template": "Ghost"})")}},
       Loading::Scene,
       "Level",
       {{"templates/Ghost.json", "", "", "", "no template named 'Ghost': no data folder has templates/Ghost.json"},
        {level, "Ghost", "", "template", "template 'Ghost' could not be found: no data folder has templates/Ghost.json"}}},
      {"missing template referenced",
       {{level, ReefWith(R"({"type": "Probe", "_spawn": "Ghost"})")}},
       Loading::Scene,
       "Level",
       {{"templates/Ghost.json", "", "", "", "no template named 'Ghost'"},
        {level, "Reef", "Probe", "_spawn", "template 'Ghost' could not be found: no data folder has templates/Ghost.json"}}},
      {"template that places itself",
       {{"templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})"}},
       Loading::Template,
       "Loop",
       {{"templates/Loop.json", "", "", "", "the template places a copy of itself"},
        {"templates/Loop.json", "Loop/Loop", "", "template", "template 'Loop' has errors"}}},
      {"templates that place each other",
       {{"templates/A.json", R"({"name": "A", "children": [{"template": "B"}]})"},
        {"templates/B.json", R"({"name": "B", "children": [{"template": "A"}]})"}},
       Loading::Template,
       "A",
       {{"templates/A.json", "", "", "", "the template places a copy of itself"},
        {"templates/B.json", "B/A", "", "template", "template 'A' has errors"},
        {"templates/A.json", "A/B", "", "template", "template 'B' has errors"}}},
      {"mistake inside a placed template",
       {{level, SceneOf(R"({"template": "Pod", "name": "Left"})")},
        {"templates/Pod.json",
         R"({"name": "Pod", "children": [{"name": "Eye", "behaviours": [{"type": "Marker", "_id": "one"}]}]})"}},
       Loading::Scene,
       "Level",
       {{"templates/Pod.json", "Pod/Eye", "Marker", "_id", badInt + "\"one\""},
        {level, "Left", "", "template", "template 'Pod' has errors"}}},
  });
}

// Keys in "overrides" are paths inside the template without its root's name: "Eye" is the child
// and "" the root itself. This differs from reference fields, where the same child is written
// "Pod/Eye".
TEST_F(LevelDataErrorTest, AnOverrideThatDoesNotFitItsTemplateNamesWhereItIsAndWhatWasExpected) {
  // Errors belong to the scene that holds the override, not to the template's file, and use the
  // instance's name: "Left/Eye" rather than "Pod/Eye". Pod's Eye has two markers, so "Marker#3"
  // asks for one that is not there; the number then appears only in the message, while the
  // behaviour is given as "Marker".
  ExpectReported({
      {"override value",
       {{level, SceneOf(R"({"template": "Pod", "name": "Left", "overrides": {"Eye": {"Marker": {"_id": "seven"}}}})")},
        {"templates/Pod.json", PodTemplate}},
       Loading::Scene,
       "Level",
       {{level, "Left/Eye", "Marker", "_id", badInt + "\"seven\""}}},
      {"override of an unknown field",
       {{level, SceneOf(R"({"template": "Pod", "overrides": {"": {"Probe": {"_cuont": 1}}}})")},
        {"templates/Pod.json", PodTemplate}},
       Loading::Scene,
       "Level",
       {{level, "Pod", "Probe", "_cuont", "unknown field (Probe has _count,"}}},
      {"override of a missing entity",
       {{level, SceneOf(R"({"template": "Pod", "name": "Left", "overrides": {"Fin": {}}})")},
        {"templates/Pod.json", PodTemplate}},
       Loading::Scene,
       "Level",
       {{level, "Left", "", "overrides", "no entity 'Fin' inside the template"}}},
      {"override of a missing behaviour",
       {{level, SceneOf(R"({"template": "Pod", "name": "Left", "overrides": {"Eye": {"Marker#3": {"_id": 1}}}})")},
        {"templates/Pod.json", PodTemplate}},
       Loading::Scene,
       "Level",
       {{level, "Left/Eye", "Marker", "overrides", "the template has no behaviour 'Marker#3' on this entity"}}},
      {"override of an ambiguous entity",
       {{level, SceneOf(R"({"template": "Fins", "overrides": {"Fin": {"Marker": {"_id": 1}}}})")},
        {"templates/Fins.json", R"({"name": "Fins", "children": [{"name": "Fin", "behaviours": [{"type": "Marker"}]},
                                                                 {"name": "Fin", "behaviours": [{"type": "Marker"}]}]})"}},
       Loading::Scene,
       "Level",
       {{level, "Fins", "", "overrides", "ambiguous: 2 entities are named 'Fin'"}}},
  });
}

// Faults in build.json have no entity and are reported on the field "scenes", on the unknown key,
// or on no field when the text is not JSON at all.
TEST_F(LevelDataErrorTest, AMistakeInTheBuildOrderNamesWhereItIsAndWhatWasExpected) {
  // The first case writes no file, so the error keeps the bare relative name. In the last one the
  // text ends after 18 characters with the array still open, and the place given is one past the
  // end, column 19.
  ExpectReported({
      {"missing build.json",
       {},
       Loading::BuildOrder,
       "",
       {{"build.json", "", "", "scenes", "missing: no data folder has it (expected {\"scenes\": [\"FirstScene\", ...]})"}}},
      {"build.json of the wrong shape",
       {{"build.json", R"({"scene": ["Menu"]})"}},
       Loading::BuildOrder,
       "",
       {{"build.json", "", "", "scenes", "expected {\"scenes\": [\"FirstScene\", ...]} with at least one scene name"}}},
      {"build.json with no scenes",
       {{"build.json", R"({"scenes": []})"}},
       Loading::BuildOrder,
       "",
       {{"build.json", "", "", "scenes", "with at least one scene name"}}},
      {"build.json with a number for a name",
       {{"build.json", R"({"scenes": ["Menu", 3]})"}},
       Loading::BuildOrder,
       "",
       {{"build.json", "", "", "scenes", "expected scene names as strings, got 3"}}},
      {"build.json with an unknown key",
       {{"build.json", R"({"scenes": ["Menu"], "first": "Menu"})"}},
       Loading::BuildOrder,
       "",
       {{"build.json", "", "", "first", "unknown key (build.json has only \"scenes\")"}}},
      {"build.json that is not JSON",
       {{"build.json", R"({"scenes": ["Menu")"}},
       Loading::BuildOrder,
       "",
       {{"build.json", "", "", "", "not valid JSON", 1, 19}}},
  });
}

// Templates placing templates, none twice: the check for a template placing itself lets such a
// chain through, so its length alone must stop it before the stack does.
TEST_F(LevelDataTest, AChainOfTemplatesEndsAtItsDepthLimitNamingTheChain) {
  // Writes templates T0 to T(length-1), each placing the next as its only child. The last places
  // none, so the chain ends by itself and never returns to an earlier template.
  const auto writeChain = [&](int length) {
    // A longer chain left on disk would not be cut off by writing a shorter one, and the LevelData
    // in use would still hold the templates read before. Both are cleared so that each chain is
    // read afresh.
    fs::remove_all(Base());
    for (int i = 0; i < length; ++i) {
      const std::string child = i + 1 < length ? R"(, "children": [{"template": "T)" + std::to_string(i + 1) + R"("}])" : "";
      Write("templates/T" + std::to_string(i) + ".json", R"({"name": "T)" + std::to_string(i) + "\"" + child + "}");
    }
    _data.reset();
  };

  // Exactly at the limit: with 32 files open at once, T0 to T31 are all read and the load
  // succeeds.
  writeChain(static_cast<int>(LevelData::MaxFilesReadAtOnce));
  EXPECT_NE(GoodTemplate("T0").Root(), nullptr);

  writeChain(2000);
  DataErrors errors;
  EXPECT_EQ(Data().FindTemplate("T0", errors), nullptr);
  ASSERT_FALSE(errors.empty());
  // T0 to T31 fill the 32 places, so T32 is the first one refused. It is named by the relative
  // path it was asked for, without the data folder in front.
  EXPECT_EQ(errors[0].file, "templates/T32.json");
  EXPECT_NE(errors[0].message.find("templates nest more than 32 files deep, expected at most 32: templates/T0 > "
                                   "templates/T1 > templates/T2 > "),
            std::string::npos)
      << errors[0].message;
  EXPECT_NE(errors[0].message.find("templates/T31 > templates/T32"), std::string::npos) << errors[0].message;
  // Each template of the chain says that the one it places failed: the designer can follow it.
  EXPECT_EQ(errors.back().entityPath, "T0/T1");
  // The failure passes outward through each placing template, so T0, where the load began, adds
  // its error last.
  EXPECT_NE(errors.back().message.find("template 'T1' has errors"), std::string::npos) << errors.back().message;

  // Read from nearer the bottom, the same file is fine: the limit counts the chain, not the file.
  DataErrors nearer;
  // Uses the same LevelData as the failed load. From T1990 only ten files are left, T1990 to
  // T1999, well under the limit.
  EXPECT_NE(Data().FindTemplate("T1990", nearer), nullptr) << Listed(nearer);
}

// What could cost without bound, and names that would hide in a message: each refused, naming
// the file, the entity and the field, with what is allowed.
TEST_F(LevelDataTest, LimitsAndRefusedNamesAndPathsSayFileEntityAndField) {
  // Builds a list of markers separated by commas, without brackets, ready to be pasted into
  // ReefWith or a "behaviours" array.
  const auto markers = [](std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) list += std::string(i ? ", " : "") + R"({"type": "Marker"})";
    return list;
  };
  // `count` entities named C1, C2, ...: a list of children.
  const auto children = [](std::size_t count) {
    // Names start at C1 and no two are alike, so a case that counts entities does not run into
    // ambiguous paths.
    std::string list;
    for (std::size_t i = 1; i <= count; ++i)
      list += std::string(i > 1 ? ", " : "") + R"({"name": "C)" + std::to_string(i) + "\"}";
    return "[" + list + "]";
  };
  // A template of `count` entities: its root, then groups G1, G2, ... of up to 200 children each.
  const auto crowd = [&](const std::string& name, std::size_t count) {
    std::string groups;
    // One entity is set aside for the root. For 1001, left starts at 1000 and each full group
    // takes 201, leaving 799, 598, 397 and 196; G5 then gets 195 children and the count is exact.
    // So the entity over the limit is children[194] of Crowd/G5. The count must be at least 1, or
    // the subtraction wraps round.
    for (std::size_t left = count - 1, group = 1; left > 0; ++group) {
      // Less one for the group entity itself; left is above zero here, so this cannot wrap. 200
      // stays below the 256 allowed in one list, so that limit does not get in the way of the one
      // on entities.
      const std::size_t leaves = std::min<std::size_t>(left - 1, 200);
      groups += std::string(group > 1 ? ", " : "") + R"({"name": "G)" + std::to_string(group) + R"(", "children": )" +
                children(leaves) + "}";
      left -= leaves + 1;
    }
    return R"({"name": ")" + name + R"(", "children": [)" + groups + "]}";
  };
  std::string manyCopies;
  // Three copies of a template of 1000 entities. The first two reach 2000, which is still allowed,
  // so the third, entities[2], is the one refused.
  for (int i = 0; i < 3; ++i)
    manyCopies += std::string(i ? ", " : "") + R"({"template": "Crowd", "name": "C)" + std::to_string(i) + "\"}";
  const std::size_t most = LevelData::MaxBehavioursOfOneType;
  // One data set that breaks one limit or naming rule. Only the first error is checked, since
  // others may follow from it.
  struct Case {
    const char* title;
    std::map<std::string, std::string> files;
    const char* load;            // the scene or template ("templates/...") read
    std::string file;            // the file the first error names, under base/
    // Joined with '|' so that empty parts stay visible: "Reef||children" has no behaviour, and
    // "||" names only the file.
    std::string entityAndField;  // "entity|behaviour|field" of the first error
    std::string message;         // part of its formatted line
  };
  // Limits are exceeded by as little as possible: 17 markers where 16 are allowed, 257 children
  // where 256 are, and 1001 entities where 1000 are. The oversized file has a tag as long as the
  // whole size limit, so the JSON around it pushes the file over.
  const Case cases[] = {
      {"one behaviour type too many on an entity",
       {{"scenes/S.json", ReefWith(markers(most + 1))}},
       "S",
       "scenes/S.json",
       "Reef|Marker|behaviours",
       "17 behaviours of this type on one entity, expected at most 16"},
      {"too many added to a template's",
       {{"templates/Eye.json", R"({"name": "Eye", "behaviours": [)" + markers(most) + "]}"},
        {"scenes/S.json", SceneOf(R"({"template": "Eye", "behaviours": [{"type": "Marker"}]})")}},
       "S",
       "scenes/S.json",
       "Eye|Marker|behaviours",
       "17 behaviours of this type"},
      {"a template of too many entities",
       {{"templates/Crowd.json", crowd("Crowd", LevelData::MaxEntitiesInTemplate + 1)}},
       "templates/Crowd",
       "templates/Crowd.json",
       "Crowd/G5||children[194]",
       "a template makes at most 1000 entities"},
      {"a scene of too many, through its templates",
       {{"templates/Crowd.json", crowd("Crowd", LevelData::MaxEntitiesInTemplate)}, {"scenes/S.json", SceneOf(manyCopies)}},
       "S",
       "scenes/S.json",
       "||entities[2]",
       "a scene makes at most 2000 entities, counting those of the templates it places; this one makes more (this copy of "},
      {"too many children of one entity",
       {{"scenes/S.json", SceneOf(R"({"name": "Reef", "children": )" + children(257) + "}")}},
       "S",
       "scenes/S.json",
       "Reef||children",
       "257 entities in one list, expected at most 256"},
      {"too many roots in a scene",
       {{"scenes/S.json", R"({"entities": )" + children(257) + "}"}},
       "S",
       "scenes/S.json",
       "||entities",
       "257 entities in one list, expected at most 256"},
      {"a NUL in a name",
       {{"scenes/S.json", SceneOf(R"({"name": "Re\u0000ef"})")}},
       "S",
       "scenes/S.json",
       "Re\\x00ef||name",
       "a name may not contain control characters, got 'Re\\x00ef'"},
      {"a newline in a template instance's name",
       {{"templates/Eye.json", R"({"name": "Eye"})"}, {"scenes/S.json", SceneOf(R"({"template": "Eye", "name": "A\nB"})")}},
       "S",
       "scenes/S.json",
       "A\\x0aB||name",
       "got 'A\\x0aB'"},
      {"a reference ending in '/'",
       {{"scenes/S.json", SceneOf(R"({"name": "Reef", "behaviours": [{"type": "Probe", "_target": "Reef/"}]})")}},
       "S",
       "scenes/S.json",
       "Reef|Probe|_target",
       "the entity path 'Reef/' has an empty step, expected names joined by single '/'"},
      {"a reference with '//'",
       {{"templates/Pod.json", R"({"name": "Pod", "behaviours": [{"type": "Probe", "_target": "Pod//Eye"}],
                                                            "children": [{"name": "Eye"}]})"}},
       "templates/Pod",
       "templates/Pod.json",
       "Pod|Probe|_target",
       "'Pod//Eye' has an empty step"},
      {"an override of '/Eye'",
       {{"templates/Pod.json", PodTemplate},
        {"scenes/S.json", SceneOf(R"({"template": "Pod", "overrides": {"/Eye": {"Marker": {"_id": 2}}}})")}},
       "S",
       "scenes/S.json",
       "Pod||overrides",
       "'/Eye' has an empty step"},
      {"a data file over the size limit",
       {{"scenes/S.json", SceneOf(R"({"name": "Reef", "tag": ")" + std::string(JsonMaxFileBytes, 'x') + "\"}")}},
       "S",
       "scenes/S.json",
       "||",
       "bytes, more than a data file may have (4194304)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // As in the other tables, folder and LevelData start empty, so that a "Crowd" or "S" from the
    // case before is neither found nor remembered.
    fs::remove_all(Base());
    _data.reset();
    WriteAll(c.files);
    DataErrors errors;
    const std::string load = c.load;
    // "templates/" is ten characters long, so substr(10) leaves the template's name. Anything else
    // is taken as a scene name.
    const Template* made =
        load.starts_with("templates/") ? Data().FindTemplate(load.substr(10), errors) : Data().FindScene(load, errors);
    EXPECT_EQ(made, nullptr);
    // The lines below read errors[0], so an empty list must end the test here.
    ASSERT_FALSE(errors.empty());
    const DataError& first = errors[0];
    EXPECT_EQ(first.file, (Base() / c.file).string()) << Listed(errors);
    // The error keeps the path with its raw characters. It is escaped before the comparison, so
    // the name with a NUL is matched as `Re\x00ef` and can be printed in a failure.
    EXPECT_EQ(WithControlsEscaped(first.entityPath) + "|" + first.behaviour + "|" + first.field, c.entityAndField)
        << Listed(errors);
    EXPECT_NE(first.Format().find(c.message), std::string::npos) << Listed(errors);
    // Format has to escape such characters itself: a raw NUL would cut the line short wherever it
    // is handled as a C string.
    EXPECT_EQ(first.Format().find('\0'), std::string::npos);
  }
  // At the limits, all is well.
  fs::remove_all(Base());
  _data.reset();
  // A template of exactly 1000 entities and an entity with exactly 16 markers load, which shows
  // that the limits are inclusive.
  WriteAll({{"templates/Crowd.json", crowd("Crowd", LevelData::MaxEntitiesInTemplate)},
            {"scenes/S.json", ReefWith(markers(most))}});
  DataErrors errors;
  EXPECT_NE(Data().FindTemplate("Crowd", errors), nullptr) << Listed(errors);
  EXPECT_NE(Data().FindScene("S", errors), nullptr) << Listed(errors);
}

// Something other than a file where the lint expects one, or a folder it cannot read, is a
// problem naming the path, never skipped as though it were not there.
TEST_F(LevelDataTest, TheLintNamesWhatIsNotAFileAndWhatCannotBeRead) {
  // The build order and its one scene are good, so whatever the lint reports comes from the three
  // odd entries added next.
  Write("build.json", R"({"scenes": ["Menu"]})");
  Write("scenes/Menu.json", SceneOf(R"({"name": "Reef"})"));
  // Opening a named pipe for reading waits until someone writes to it, so a lint that opened this
  // before checking its kind would hang the test.
  ASSERT_EQ(mkfifo((Base() / "scenes/Pipe.json").c_str(), 0600), 0);
  fs::create_directories(Base() / "templates/Folder.json");
  // Reading /dev/zero never comes to an end. The link has a .json name, so the check has to look
  // at what the link leads to.
  fs::create_symlink("/dev/zero", Base() / "templates/Zero.json");
  const DataErrors errors = Data().LintAll();
  std::vector<std::string> found;
  for (const DataError& error : errors) found.push_back(error.Format());
  // The whole list is compared, order included: the two templates in name order, then the scene.
  EXPECT_EQ(found, (std::vector<std::string>{(Base() / "templates/Folder.json").string() + ": is a folder, expected a data "
                                                                                           "file",
                                             (Base() / "templates/Zero.json").string() + ": is a device, expected a data "
                                                                                         "file",
                                             (Base() / "scenes/Pipe.json").string() + ": is a named pipe, expected a data "
                                                                                      "file"}));
}

TEST_F(LevelDataTest, EveryPropertyAndFieldKindIsRead) {
  // Has to exist before the scene is loaded, since "_picture" names it.
  testing::AddSprite("reef/eye");
  Write("templates/Pod.json", PodTemplate);
  // Each value differs from the default the type would give, so a field that was not read shows
  // up. The two ints are the ends of the 32-bit range.
  Write("scenes/Level.json", SceneOf(R"(
    {"name": "Reef", "tag": "Coral", "active": false, "position": [1, 2], "rotation": 45, "scale": 2,
     "behaviours": [{"type": "Probe", "enabled": false, "_count": -2147483648, "_speed": 1.5, "_alive": false,
                     "_label": "kelp", "_offset": [3, 4], "_home": [5, 6, 7], "_tint": [0, 1, 0, 0.5],
                     "_anchor": "left", "_picture": "reef/eye", "_target": "Reef/Rock",
                     "_partner": "Reef/Rock", "_spawn": "Pod", "_waves": [2147483647, 0], "_route": ["Reef", "Reef/Rock", null]}],
     "children": [{"name": "Rock", "position": [0, 1, 3], "scale": [2, 3],
                   "behaviours": [{"type": "Marker", "_id": 4}]}]},
    {"name": "Plain", "behaviours": [{"type": "Probe", "_target": null}]})"));

  const Template& level = GoodScene("Level");
  // A scene's template has a root of its own with the file's entities as children, so paths start
  // from there and ChildCount is the number of entries in "entities".
  Entity* reef = level.Root()->FindChild("Reef");
  Entity* rock = level.Root()->FindChild("Reef/Rock");
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(level.Root()->ChildCount(), 2u);
  EXPECT_EQ(reef->Tag(), "Coral");
  EXPECT_FALSE(reef->ActiveSelf());
  // With two numbers, a position gets z 0 here, where no template supplies another.
  EXPECT_EQ(reef->LocalPosition(), (Vec3{1, 2, 0}));
  EXPECT_EQ(reef->LocalRotation(), 45);
  // A single number scales all three axes, while [2, 3] on the rock below leaves z at 1.
  EXPECT_EQ(reef->LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(rock->LocalPosition(), (Vec3{0, 1, 3}));
  EXPECT_EQ(rock->LocalScale(), (Vec3{2, 3, 1}));

  const auto& probe = Get<Probe>(reef);
  EXPECT_FALSE(probe.Enabled());
  EXPECT_EQ(probe._count, -2147483648);
  EXPECT_EQ(probe._speed, 1.5f);
  EXPECT_FALSE(probe._alive);
  EXPECT_EQ(probe._label, "kelp");
  EXPECT_EQ(probe._offset, (Vec2{3, 4}));
  EXPECT_EQ(probe._home, (Vec3{5, 6, 7}));
  EXPECT_EQ(probe._tint, (Color{0, 1, 0, 0.5f}));
  EXPECT_EQ(probe._anchor, HorizontalAnchor::Left);
  EXPECT_EQ(probe._picture.Get(), AssetLibrary<Sprite>::Find("reef/eye"));
  // In a prototype, references lead to the prototype's own entities and not to live ones.
  EXPECT_EQ(probe._target.Get(), rock);
  EXPECT_EQ(probe._partner.Get(), &Get<Marker>(rock));
  // The same object that a load by name returns, so naming a template in a field does not make a
  // second copy of it.
  EXPECT_EQ(probe._spawn.Get(), &GoodTemplate("Pod"));
  EXPECT_EQ(probe._waves, (std::vector<int>{2147483647, 0}));
  // A null in a list of references keeps its place as an empty handle instead of being dropped.
  EXPECT_EQ(probe._route, (std::vector<EntityHandle>{reef->Handle(), rock->Handle(), EntityHandle()}));
  EXPECT_EQ(Get<Marker>(rock)._id, 4);

  // What the file leaves out keeps the type's defaults.
  const auto& plain = Get<Probe>(level.Root()->FindChild("Plain"));
  // This entity gives only a null "_target", so the remaining values are those the Probe type
  // starts with.
  EXPECT_TRUE(plain.Enabled());
  EXPECT_EQ(plain._count, 7);
  EXPECT_EQ(plain._label, "reef");
  EXPECT_EQ(plain._home, (Vec3{1, 2, 3}));
  EXPECT_EQ(plain._waves, (std::vector<int>{4, 8}));
  EXPECT_TRUE(plain._target.IsNull());
}

TEST_F(LevelDataTest, AFileWithAnyMistakeLeavesNoEntitiesBehind) {
  Write("templates/Pod.json", PodTemplate);
  // Loaded ahead of the count below. Otherwise a failing scene that places Pod would bring in
  // Pod's prototype, which stays, and the number of live entities would rise for a good reason.
  GoodTemplate("Pod");  // stays loaded: it is good, whatever the scenes that place it do

  struct Case {
    const char* title;
    std::map<std::string, std::string> files;
    Loading load;
    const char* name;
  };
  // Each mistake sits last, deep in the tree, after plenty has been built.
  const std::string before = R"({"name": "A", "children": [{"name": "B", "behaviours": [{"type": "Marker"}]}]},
                                {"template": "Pod", "name": "Left"}, {"template": "Pod", "name": "Right"},)";
  const Case cases[] = {
      {"unknown key",
       {{"scenes/Bad.json", SceneOf(before + R"({"name": "C", "children": [{"name": "D", "size": 1}]})")}},
       Loading::Scene,
       "Bad"},
      {"reference that does not resolve",
       {{"scenes/Bad.json",
         SceneOf(before +
                 R"({"name": "C", "children": [{"name": "D", "behaviours": [{"type": "Probe", "_target": "C/E"}]}]})")}},
       Loading::Scene,
       "Bad"},
      {"bad override",
       {{"scenes/Bad.json", SceneOf(before + R"({"template": "Pod", "overrides": {"Eye": {"Marker": {"_id": true}}}})")}},
       Loading::Scene,
       "Bad"},
      {"placed template with a mistake",
       {{"scenes/Bad.json", SceneOf(before + R"({"template": "Broken"})")},
        {"templates/Broken.json",
         R"({"name": "Broken", "children": [{"template": "Pod"}, {"name": "X", "behaviours": [{"type": "Nope"}]}]})"}},
       Loading::Scene,
       "Bad"},
      {"template placing itself",
       {{"templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Pod"}, {"template": "Loop"}]})"}},
       Loading::Template,
       "Loop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WriteAll(c.files);
    // Taken with Pod already loaded, so an equal count afterwards means that the failed file's own
    // tree is gone, including the copies of Pod built into it.
    const std::size_t live = EntityPool::LiveCount();
    DataErrors errors;
    const Template* made = c.load == Loading::Scene ? Data().FindScene(c.name, errors) : Data().FindTemplate(c.name, errors);
    EXPECT_EQ(made, nullptr);
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(EntityPool::LiveCount(), live);
    // Asked again, it stays refused without reading the file again.
    DataErrors again;
    EXPECT_EQ(c.load == Loading::Scene ? Data().FindScene(c.name, again) : Data().FindTemplate(c.name, again), nullptr);
    // A second request finds the refusal remembered: still null, with no error repeated, so a
    // file's errors are listed once however often it is asked for.
    EXPECT_TRUE(again.empty()) << Listed(again);
    EXPECT_EQ(EntityPool::LiveCount(), live);
    // "Bad" would stay refused for the next case, whatever its new text says. The fresh LevelData
    // then loads Pod again, so that the next count starts from the same state.
    _data.reset();
    GoodTemplate("Pod");
  }
}

TEST_F(LevelDataTest, EveryMistakeOfAFileIsReportedNotOnlyTheFirst) {
  // Six mistakes in five entities, two of them in the same behaviour. The load has to go on past
  // each one to find the next.
  Write("scenes/Level.json", SceneOf(R"(
    {"name": "A", "colour": "red"},
    {"name": "B", "children": [{"name": "C", "behaviours": [{"type": "Probe", "_count": "x", "_label": 1}]}]},
    {"name": "D", "behaviours": [{"type": "Nope"}]},
    {"name": "E", "behaviours": [{"type": "Probe", "_target": "Z"}]},
    {"tag": "nameless"})"));
  DataErrors errors;
  EXPECT_EQ(Data().FindScene("Level", errors), nullptr);
  std::vector<std::tuple<std::string, std::string, std::string>> found;
  for (const DataError& error : errors) found.emplace_back(error.entityPath, error.behaviour, error.field);
  // Sorted because this test is about completeness and not order; an unresolved reference, for
  // one, need not be reported in file order.
  std::sort(found.begin(), found.end());
  using Where = std::tuple<std::string, std::string, std::string>;
  // The nameless entity has an empty path and so sorts first. It is the fifth entry, hence
  // entities[4].
  EXPECT_EQ(found, (std::vector<Where>{{"", "", "entities[4]"},
                                       {"A", "", "colour"},
                                       {"B/C", "Probe", "_count"},
                                       {"B/C", "Probe", "_label"},
                                       {"D", "", "behaviours[0]"},
                                       {"E", "Probe", "_target"}}))
      << Listed(errors);
}

TEST_F(LevelDataTest, ReferencesReachEntitiesDefinedLaterInTheFile) {
  Write("templates/Fish.json",
        R"({"name": "Fish", "behaviours": [{"type": "Probe", "_target": "Fish/Tail", "_partner": "Fish/Tail"}],
                                   "children": [{"name": "Tail", "behaviours": [{"type": "Marker", "_id": 2}]}]})");
  // Early comes first yet points into Late, which has not been built when Early is read.
  // References can therefore be resolved only after the file's whole tree exists.
  Write("scenes/Level.json", SceneOf(R"(
    {"name": "Early", "behaviours": [{"type": "Probe", "_target": "Late/Eye", "_partner": "Late/Eye", "_route": ["Late", "Early"]}]},
    {"name": "Late", "children": [{"name": "Eye", "behaviours": [{"type": "Marker", "_id": 7}]}]})"));

  const Template& level = GoodScene("Level");
  Entity* eye = level.Root()->FindChild("Late/Eye");
  const auto& early = Get<Probe>(level.Root()->FindChild("Early"));
  EXPECT_EQ(early._target.Get(), eye);
  // The file gives only the entity's path; the reference then leads to the Marker found on that
  // entity.
  EXPECT_EQ(early._partner.Get(), &Get<Marker>(eye));
  EXPECT_EQ(early._route.front().Get(), level.Root()->FindChild("Late"));
  const Template& fish = GoodTemplate("Fish");
  EXPECT_EQ(Get<Probe>(fish.Root())._target.Get(), fish.Root()->FindChild("Tail"));

  // Live, the references point at the live entities, across roots too.
  Scene& scene = Play("Level");
  // The live copy of Eye, a different entity from the prototype's above. A reference still leading
  // to the prototype would fail the comparisons that follow.
  Entity* liveEye = scene.Find("Late/Eye");
  ASSERT_NE(liveEye, nullptr);
  const auto& liveEarly = Get<Probe>(scene.Find("Early"));
  EXPECT_EQ(liveEarly._target.Get(), liveEye);
  EXPECT_EQ(liveEarly._partner.Get(), &Get<Marker>(liveEye));
  EXPECT_EQ(liveEarly._route, (std::vector<EntityHandle>{scene.Find("Late")->Handle(), scene.Find("Early")->Handle()}));
}

TEST_F(LevelDataTest, TemplateInstancesTakeOverridesAndKeepTheRestOfTheTemplate) {
  Write("templates/Pod.json", PodTemplate);
  // Left changes a field on the root and one on the second Marker of its child. Right points a
  // reference at a scene entity, switches the Probe off and adds a Marker to the root, which the
  // template does not have.
  Write("scenes/Level.json", SceneOf(R"(
    {"name": "Base", "behaviours": [{"type": "Marker", "_id": 9}]},
    {"template": "Pod", "name": "Left", "position": [-2, 0],
     "overrides": {"": {"Probe": {"_count": 5}}, "Eye": {"Marker#2": {"_id": 8}}}},
    {"template": "Pod", "name": "Right",
     "overrides": {"": {"Probe": {"_target": "Base", "enabled": false}}},
     "behaviours": [{"type": "Marker", "_id": 3}]})"));

  Scene& scene = Play("Level");
  Entity* base = scene.Find("Base");
  Entity* left = scene.Find("Left");
  Entity* right = scene.Find("Right");
  ASSERT_TRUE(base && left && right);
  // The root of each instance becomes a root of the scene, beside Base.
  ASSERT_EQ(scene.Roots().size(), 3u);

  const auto& leftProbe = Get<Probe>(left);
  EXPECT_EQ(leftProbe._count, 5);
  // Overriding "_count" leaves the other fields of the same behaviour as the template set them.
  EXPECT_EQ(leftProbe._speed, 2.0f);
  EXPECT_EQ(leftProbe._label, "pod");
  EXPECT_EQ(left->LocalPosition(), (Vec3{-2, 0, 5}));  // a 2D position keeps the template's z
  // The key "Marker#2" must reach only the second marker, so the first keeps its 1.
  EXPECT_EQ(Get<Marker>(scene.Find("Left/Eye"), 1)._id, 1);
  EXPECT_EQ(Get<Marker>(scene.Find("Left/Eye"), 2)._id, 8);
  // The template's reference to its own child points into each copy.
  EXPECT_EQ(leftProbe._target.Get(), scene.Find("Left/Eye"));
  EXPECT_EQ(leftProbe._partner.Get(), &Get<Marker>(scene.Find("Left/Eye")));

  const auto& rightProbe = Get<Probe>(right);
  // The template's 3, not the 5 given to Left: instances do not share their changes.
  EXPECT_EQ(rightProbe._count, 3);
  EXPECT_FALSE(rightProbe.Enabled());
  EXPECT_EQ(rightProbe._target.Get(), base);  // an override may point outside the template
  EXPECT_EQ(rightProbe._partner.Get(), &Get<Marker>(scene.Find("Right/Eye")));
  EXPECT_EQ(Get<Marker>(scene.Find("Right/Eye"), 2)._id, 2);
  EXPECT_EQ(Get<Marker>(right)._id, 3);

  // The template itself is untouched by what its instances changed.
  const Template& pod = GoodTemplate("Pod");
  // Overrides and added behaviours must go into the copy. Were they written into the prototype,
  // instances made later would inherit them.
  EXPECT_EQ(Get<Probe>(pod.Root())._count, 3);
  EXPECT_TRUE(Get<Probe>(pod.Root()).Enabled());
  EXPECT_EQ(Get<Marker>(pod.Root()->FindChild("Eye"), 2)._id, 2);
  EXPECT_EQ(pod.Root()->GetBehaviour<Marker>(), nullptr);
}

TEST_F(LevelDataTest, ATemplateMayNameItselfOrATemplateThatNamesItBack) {
  // Naming a template in a field is not placing it. A loop of names copies nothing and is allowed,
  // while a template that places itself is refused.
  Write("templates/Fish.json", R"({"name": "Fish", "behaviours": [{"type": "Probe", "_spawn": "Fish"}]})");
  // Egg and Fry name each other, so whichever is read first refers to one that is not finished
  // yet. "eggs/Egg" is the file's path, while the entity inside is simply called "Egg".
  Write("templates/eggs/Egg.json", R"({"name": "Egg", "behaviours": [{"type": "Probe", "_spawn": "Fry"}]})");
  Write("templates/Fry.json", R"({"name": "Fry", "behaviours": [{"type": "Probe", "_spawn": "eggs/Egg"}]})");
  Write("scenes/Level.json", SceneOf(R"({"template": "Fish"})"));

  const Template& fish = GoodTemplate("Fish");
  // The address of the very template being read, so the reference must be usable before that
  // template is complete.
  EXPECT_EQ(Get<Probe>(fish.Root())._spawn.Get(), &fish);
  const Template& egg = GoodTemplate("eggs/Egg");
  const Template& fry = GoodTemplate("Fry");
  EXPECT_EQ(Get<Probe>(egg.Root())._spawn.Get(), &fry);
  EXPECT_EQ(Get<Probe>(fry.Root())._spawn.Get(), &egg);

  // A fish in a scene spawns more of its own kind.
  Scene& scene = Play("Level");
  const TemplateRef spawn = Get<Probe>(scene.Find("Fish"))._spawn;
  ASSERT_EQ(spawn.Get(), &fish);
  // Instantiates from the reference held by a live fish. The new fish carries the same reference,
  // so spawning can go on from one to the next.
  Entity* young = scene.Instantiate(*spawn.Get());
  ASSERT_NE(young, nullptr);
  EXPECT_EQ(Get<Probe>(young)._spawn.Get(), &fish);
}

TEST_F(LevelDataTest, ALaterDataFolderReplacesFilesAndAddsNewOnes) {
  Write("build.json", R"({"scenes": ["Menu", "Level"]})");
  Write("scenes/Menu.json", ReefWith(R"({"type": "Marker", "_id": 1})"));
  Write("scenes/Level.json", ReefWith(R"({"type": "Marker", "_id": 1})"));
  Write("templates/Pod.json", PodTemplate);
  // All mod files are written before the first use of Data(), which is when the folder is noticed.
  Write(Mod(), "build.json", R"({"scenes": ["Menu", "Level", "Bonus"]})");
  Write(Mod(), "scenes/Level.json", ReefWith(R"({"type": "Marker", "_id": 2})"));
  Write(Mod(), "scenes/Bonus.json", SceneOf(R"({"template": "Pod"})"));
  Write(Mod(), "scenes/Bad.json", ReefWith(R"({"type": "Marker", "_id": "two"})"));

  DataErrors errors;
  EXPECT_EQ(Data().BuildOrder(errors), (std::vector<std::string>{"Menu", "Level", "Bonus"}));
  // Only the base has Menu, while Level exists in both folders and must give the mod's id, 2.
  EXPECT_EQ(Get<Marker>(GoodScene("Menu").Root()->FindChild("Reef"))._id, 1);
  EXPECT_EQ(Get<Marker>(GoodScene("Level").Root()->FindChild("Reef"))._id, 2);
  EXPECT_EQ(GoodScene("Level").File(), (Mod() / "scenes/Level.json").string());
  EXPECT_NE(GoodScene("Bonus").Root()->FindChild("Pod"), nullptr);  // a new scene placing a template of the base

  // Problems name the file that was actually read.
  EXPECT_EQ(Data().FindScene("Bad", errors), nullptr);
  // The same list was passed to BuildOrder above, so a size of 1 also shows that reading the build
  // order added no error.
  ASSERT_EQ(errors.size(), 1u) << Listed(errors);
  EXPECT_EQ(errors[0].file, (Mod() / "scenes/Bad.json").string());
}

TEST_F(LevelDataTest, LintReportsEveryProblemOnceAcrossAllFiles) {
  // Lost is listed but has no file, which is a fault of build.json on its field "scenes".
  Write("build.json", R"({"scenes": ["Menu", "Level", "Lost"]})");
  Write("scenes/Menu.json", SceneOf(R"({"template": "Pod"}, {"template": "Pod", "name": "Pod2"})"));
  Write("scenes/Level.json", SceneOf(R"({"template": "enemies/Bad"},
                                        {"name": "Reef", "behaviours": [{"type": "Probe", "_count": 1.5}]})"));
  // Neither listed in build.json nor placed anywhere, so the lint can reach it only by going
  // through the folders.
  Write("scenes/Unlisted.json", "{\"entities\": [}");
  Write("templates/Pod.json", PodTemplate);
  Write("templates/enemies/Bad.json", R"({"name": "Bad", "speed": 3})");
  // Not a .json file, so it must not appear among the problems.
  Write("templates/notes.txt", "not level data");

  const DataErrors errors = Data().LintAll();
  std::vector<std::pair<std::string, std::string>> found;
  // Path and field are joined into one string to allow sorting and comparing as pairs. "|" alone
  // marks an error that concerns the whole file.
  for (const DataError& error : errors) found.emplace_back(error.file, error.entityPath + "|" + error.field);
  std::sort(found.begin(), found.end());
  std::vector<std::pair<std::string, std::string>> expected = {
      {FileName("build.json"), "|scenes"},
      {FileName("scenes/Level.json"), "enemies/Bad|template"},
      {FileName("scenes/Level.json"), "Reef|_count"},
      {FileName("scenes/Unlisted.json"), "|"},
      {FileName("templates/enemies/Bad.json"), "Bad|speed"},
  };
  // Both lists are sorted, so the order of reporting does not matter here, but an error reported
  // twice still makes them differ. Bad.json is reached through the scene and through its folder,
  // and is expected once.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected) << Listed(errors);
  for (const DataError& error : errors) {
    if (error.file == FileName("build.json")) {
      EXPECT_NE(error.message.find("'Lost'"), std::string::npos) << error.message;
    }
  }
}

TEST_F(LevelDataTest, ARuleFindingRefusesItsFileAndIsReportedOnItOnceWhereverItIsPlaced) {
  // A rule that refuses a Marker numbered 13.
  LintRules::Add([](const Template& prototype, bool isScene, DataErrors& errors) {
    const LintContext lint(prototype, isScene, errors);
    // The rule sees the finished prototype with its overrides applied, so it judges the values an
    // entity really has and not the text of the file.
    lint.ForEachEntity([&](Entity& entity) {
      for (const Marker* marker : entity.GetBehaviours<Marker>()) {
        // The finding is attached to the marker, from which the report takes the entity path, such
        // as "Pod/Eye".
        if (marker->_id == 13) lint.Error(*marker, "_id", "13 is unlucky");
      }
    });
  });
  Write("build.json", R"({"scenes": ["Menu", "Level"]})");
  Write("templates/Pod.json",
        R"({"name": "Pod", "children": [{"name": "Eye", "behaviours": [{"type": "Marker", "_id": 13}]}]})");
  // A template stands on its own: an override in a scene does not make a refused one good.
  Write("scenes/Menu.json", SceneOf(R"({"template": "Pod"},
                                       {"template": "Pod", "name": "Fixed", "overrides": {"Eye": {"Marker": {"_id": 2}}}})"));
  // Only Reef breaks the rule. Calm must not be reported, which shows that the finding belongs to
  // an entity and not just to the file.
  Write("scenes/Level.json", SceneOf(R"({"name": "Reef", "behaviours": [{"type": "Marker", "_id": 13}]},
                                        {"name": "Calm", "behaviours": [{"type": "Marker", "_id": 2}]})"));

  const DataErrors errors = Data().LintAll();
  std::vector<std::string> found;
  for (const DataError& error : errors) found.push_back(error.file + ": " + error.entityPath + ": " + error.message);
  // Templates come first, then Level before Menu, although build.json lists Menu first. Menu gets
  // one line for each placement of the refused Pod, and these point back to the first report
  // instead of repeating the finding.
  EXPECT_EQ(found, (std::vector<std::string>{
                       FileName("templates/Pod.json") + ": Pod/Eye: 13 is unlucky",
                       FileName("scenes/Level.json") + ": Reef: 13 is unlucky",
                       FileName("scenes/Menu.json") + ": Pod: template 'Pod' has errors (listed where it was first read)",
                       FileName("scenes/Menu.json") + ": Fixed: template 'Pod' has errors (listed where it was first read)",
                   }))
      << Listed(errors);

  // A start reads the same files with the same rules, and refuses the same scenes, saying the same.
  DropScene();
  // Asks for the rules to run when a scene is loaded in the ordinary way, not only in LintAll.
  Data().SetRulesAtLoad(true);
  std::vector<std::string> atStart;
  EXPECT_EQ(Data().SceneTemplate("Level", atStart), nullptr);
  // errors[1] is the lint's finding on Level.json. The start must give the same formatted line, so
  // a designer sees one wording in both places.
  EXPECT_EQ(atStart, std::vector<std::string>{errors[1].Format()});
}

TEST_F(LevelDataTest, LintFindsNothingInGoodData) {
  Write("build.json", R"({"scenes": ["Menu", "Level"]})");
  // Camera and CircleTrigger below are not among the types this fixture adds; they have to be
  // registered already when the test starts.
  Write("scenes/Menu.json", SceneOf(R"({"name": "Camera", "behaviours": [{"type": "Camera"}]})"));
  Write("scenes/Level.json", SceneOf(R"(
    {"name": "Spawner", "behaviours": [{"type": "Probe", "_spawn": "enemies/Shark", "_target": "Base"}]},
    {"template": "Pod", "overrides": {"Eye": {"Marker": {"_id": 4}}}},
    {"name": "Base", "behaviours": [{"type": "CircleTrigger"}]})"));
  Write("templates/Pod.json", PodTemplate);
  Write("templates/enemies/Fish.json", R"({"name": "Fish", "behaviours": [{"type": "Probe", "_spawn": "enemies/Fish"}]})");
  // A variant: a template whose root is another template with changes.
  Write("templates/enemies/Shark.json",
        R"({"template": "enemies/Fish", "name": "Shark", "overrides": {"": {"Probe": {"_count": 9}}}})");

  const DataErrors errors = Data().LintAll();
  EXPECT_TRUE(errors.empty()) << Listed(errors);
  const Template& shark = GoodTemplate("enemies/Shark");
  // The name given in the variant replaces that of the template it is based on.
  EXPECT_EQ(shark.Root()->Name(), "Shark");
  EXPECT_EQ(Get<Probe>(shark.Root())._count, 9);
  // The variant inherits "_spawn" unchanged, so it still leads to the Fish template. A reference
  // to a template is not redirected to the variant, unlike a reference to an entity inside the
  // copy.
  EXPECT_EQ(Get<Probe>(shark.Root())._spawn.Get(), &GoodTemplate("enemies/Fish"));
}

TEST_F(LevelDataTest, ASceneSourceReportsProblemsAsLinesAndRefusesBadScenesEveryTime) {
  // One bad entry refuses the whole list, so SceneNames gives nothing, not even Menu.
  Write("build.json", R"({"scenes": ["Menu", 2]})");
  Write("scenes/Bad.json", ReefWith(R"({"type": "Marker", "_id": "x"})"));
  std::vector<std::string> lines;
  // SceneNames has no list to return errors in, so its problems can be seen only in the log, which
  // is collected here.
  Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });

  EXPECT_TRUE(Data().SceneNames().empty());
  EXPECT_TRUE(Data().SceneNames().empty());
  ASSERT_EQ(lines.size(), 1u);  // logged once, when first read
  EXPECT_NE(lines[0].find("expected scene names as strings, got 2"), std::string::npos) << lines[0];

  std::vector<std::string> errors;
  // Gives its problems as finished lines of text, the same form as DataError::Format, in a list
  // the caller supplies.
  EXPECT_EQ(Data().SceneTemplate("Bad", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  // The 46 characters that ReefWith puts in front and 26 of the behaviour itself precede the
  // value, so it starts at column 73.
  EXPECT_EQ(errors[0], FileName("scenes/Bad.json") + ": entity 'Reef': Marker._id: " +
                           "expected a whole number from -2147483648 to 2147483647, got \"x\" (line 1, column 73)");
  // Cleared so that the next size counts only what the second request adds.
  errors.clear();
  EXPECT_EQ(Data().SceneTemplate("Bad", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  // Here a remembered refusal still yields one short line, whereas FindScene adds nothing the
  // second time. Whoever asks for a scene by this way is always told why it got none.
  EXPECT_NE(errors[0].find("scenes/Bad.json: has errors"), std::string::npos) << errors[0];
}

TEST_F(LevelDataTest, AFailedLoadDoesNotFreeWhatTheSceneDestroyedThisTick) {
  Write("scenes/Level.json", SceneOf(R"({"name": "Fish", "behaviours": [{"type": "LevelFreeWatch"}]})"));
  // The unknown key refuses the file, while the LevelFreeWatch on the same entity makes the end of
  // the half-built tree countable.
  Write("scenes/Broken.json", SceneOf(R"({"name": "Reef", "colour": "red", "behaviours": [{"type": "LevelFreeWatch"}]})"));
  Scene& scene = Play("Level");
  Entity* fish = scene.Find("Fish");
  ASSERT_NE(fish, nullptr);
  const int freedBefore = LevelFreeWatch::freed;  // the loader's own prototypes

  // As a behaviour might in its tick: destroy a fish, then ask for a scene that turns out broken.
  // The broken file's half-built tree goes at once (no reclaim may ever come where no scene
  // runs, as in the lint), the fish only at the end of the tick.
  scene.Destroy(fish);
  EXPECT_FALSE(Application::LoadScene("Broken"));
  // Exactly one free is allowed here, that of the broken file's tree. Two would mean that the fish
  // went too early, and none that the tree was left behind.
  ASSERT_EQ(LevelFreeWatch::freed, freedBefore + 1) << "the destroyed fish was freed while the scene still holds it, "
                                                       "or the broken file's tree was kept";
  scene.Tick(0.02);
  // The tick is what releases the destroyed fish, bringing the second free.
  EXPECT_EQ(LevelFreeWatch::freed, freedBefore + 2);
}

TEST_F(LevelDataTest, DroppingTheDataFreesOnlyItsPrototypes) {
  Write("scenes/Level.json", SceneOf(R"({"name": "Fish", "behaviours": [{"type": "LevelFreeWatch"}]})"));
  Scene& scene = Play("Level");
  // Destroyed but not yet freed: the memory stays with the scene until its next tick, which the
  // counts below depend on.
  scene.Destroy(scene.Find("Fish"));
  const int freedBefore = LevelFreeWatch::freed;
  // The data is detached before it is dropped, so the application is not left pointing at a
  // LevelData that no longer exists.
  Application::Attach(&scene, nullptr);
  _data.reset();
  // Prototypes and live entities are freed separately. Dropping the data takes its one
  // LevelFreeWatch and must leave the waiting fish alone.
  EXPECT_EQ(LevelFreeWatch::freed, freedBefore + 1) << "only the prototype goes with the data";
  scene.Tick(0.02);
  EXPECT_EQ(LevelFreeWatch::freed, freedBefore + 2) << "the scene frees its own destroyed fish";
}

}  // namespace
}  // namespace tw
