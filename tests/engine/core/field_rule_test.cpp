// A rule declared beside a field in its type's description is what the lint enforces: no lint
// rule names the field, and the message has the file, the entity, the field, what was expected,
// and the line and column where the file writes the value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/template.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"
#include "engine/data/level_data.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

class Lamp : public Behaviour {
  TW_BEHAVIOUR(Lamp)

 public:
  static void Describe(TypeBuilder<Lamp>&) {}
};

// A buoy moored on a chain, with a light, and a spare lamp it copies when its own goes out.
class Buoy : public Behaviour {
  TW_BEHAVIOUR(Buoy)

 public:
  static void Describe(TypeBuilder<Buoy>& type) {
    type.Field("_chain", &Buoy::_chain, AtLeast{0, "metres of chain"});
    type.Field("_light", &Buoy::_light, Within{0, 1, "a brightness"});
    type.Field("_drift", &Buoy::_drift, Above{0, "metres a second"});
    type.Field("_anchor", &Buoy::_anchor, Required{"the anchor it is moored to"});
    type.Field("_float", &Buoy::_float, Required{});
    type.Field("_spare", &Buoy::_spare, Carrying<Lamp>{"the buoy could not light it"});
    type.Field("_flag", &Buoy::_flag, Carrying<Lamp>{"the flag would not shine", true});
  }
  float _chain = 1;
  float _light = 0.5f;
  float _drift = 0.1f;
  EntityHandle _anchor;
  EntityHandle _float;
  TemplateRef _spare;
  TemplateRef _flag;
};

class FieldRuleTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::Add<Lamp>();
    TypeRegistry::Add<Buoy>();
    Write("templates/Lamp.json", R"({"name": "Lamp", "behaviours": [{"type": "Lamp"}]})");
    Write("templates/Rock.json", R"({"name": "Rock"})");
    Write("build.json", R"({"scenes": ["Bay"]})");
    WriteScene("Bay", nlohmann::json::array());
  }
};

TEST_F(FieldRuleTest, EachRuleOfTheDescriptionIsCheckedAndPlacedWhereTheValueIsWritten) {
  // Line by line as written, so each value's line and column are known.
  Write("templates/Buoy.json",
        "{\"name\": \"Buoy\", \"children\": [{\"name\": \"Anchor\"}], \"behaviours\": [\n"
        "  {\"type\": \"Buoy\",\n"
        "   \"_chain\": -2,\n"
        "   \"_light\": 1.5,\n"
        "   \"_drift\": 0,\n"
        "   \"_spare\": \"Rock\",\n"
        "   \"_flag\": \"Rock\"}]}\n");
  struct Expected {
    std::string field;
    std::string message;
    int line;
    int column;
  };
  const std::vector<Expected> expected = {
      {"_chain", "expected metres of chain, 0 or more, got -2.0", 3, 14},
      {"_light", "expected a brightness from 0 to 1, got 1.5", 4, 14},
      {"_drift", "expected metres a second, more than 0, got 0.0", 5, 14},
      // Left out, so no place in the file.
      {"_anchor", "expected the anchor it is moored to, got null", 0, 0},
      {"_float", "must be set", 0, 0},
      {"_spare", "template 'Rock' has no Lamp on its root: the buoy could not light it", 6, 14},
      {"_flag", "template 'Rock' has no Lamp on its root: the flag would not shine", 7, 13},
  };
  const DataErrors errors = Data().LintAll();
  std::string listed;
  for (const DataError& error : errors) listed += "\n  " + error.Format();
  ASSERT_EQ(errors.size(), expected.size()) << listed;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    SCOPED_TRACE(expected[i].field);
    EXPECT_EQ(errors[i].file, (_dir / "templates/Buoy.json").string());
    EXPECT_EQ(errors[i].entityPath, "Buoy");
    EXPECT_EQ(errors[i].behaviour, "Buoy");
    EXPECT_EQ(errors[i].field, expected[i].field);
    EXPECT_EQ(errors[i].message, expected[i].message);
    EXPECT_EQ(errors[i].line, expected[i].line);
    EXPECT_EQ(errors[i].column, expected[i].column);
  }
  EXPECT_EQ(errors[0].Format(), (_dir / "templates/Buoy.json").string() +
                                    ": entity 'Buoy': Buoy._chain: expected metres of chain, 0 or more, got -2.0 (line 3, "
                                    "column 14)");
}

TEST_F(FieldRuleTest, ValuesThatKeepTheRulesPass) {
  Write("templates/Buoy.json", R"({"name": "Buoy", "children": [{"name": "Anchor"}], "behaviours": [{"type": "Buoy",
      "_chain": 0, "_light": 1, "_drift": 0.01, "_anchor": "Buoy/Anchor", "_float": "Buoy", "_spare": "Lamp"}]})");
  for (const DataError& error : Data().LintAll()) ADD_FAILURE() << error.Format();
}

// A scene's override is the scene's own finding, placed in the scene's file; what the template
// itself holds is reported once, on the template.
TEST_F(FieldRuleTest, AnOverrideIsFoundInTheSceneThatWritesItAndATemplatesValueOnTheTemplate) {
  // A template a rule refuses is refused whole, and a scene placing it says only that: the
  // template with the finding is another one than the scene places.
  Write("templates/Buoy.json", R"({"name": "Buoy", "children": [{"name": "Anchor"}], "behaviours": [{"type": "Buoy",
      "_anchor": "Buoy/Anchor", "_float": "Buoy", "_spare": "Lamp"}]})");
  Write("templates/Wreck.json", R"({"name": "Wreck", "children": [{"name": "Anchor"}], "behaviours": [{"type": "Buoy",
      "_anchor": "Wreck/Anchor", "_float": "Wreck", "_spare": "Rock"}]})");
  Write("scenes/Bay.json",
        "{\"entities\": [\n"
        "  {\"template\": \"Buoy\", \"overrides\": {\"\": {\"Buoy\": {\"_light\": -1}}}}]}\n");
  const DataErrors errors = Data().LintAll();
  std::string listed;
  for (const DataError& error : errors) listed += "\n  " + error.Format();
  ASSERT_EQ(errors.size(), 2u) << listed;
  EXPECT_EQ(errors[0].file, (_dir / "templates/Wreck.json").string());
  EXPECT_EQ(errors[0].field, "_spare");
  EXPECT_EQ(errors[1].file, (_dir / "scenes/Bay.json").string());
  EXPECT_EQ(errors[1].entityPath, "Buoy");
  EXPECT_EQ(errors[1].field, "_light");
  EXPECT_EQ(errors[1].message, "expected a brightness from 0 to 1, got -1.0");
  EXPECT_EQ(errors[1].line, 2);
  EXPECT_EQ(errors[1].column, 62);
}

}  // namespace
}  // namespace tw
