#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"
#include "engine/data/level_data.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

using nlohmann::json;

// A designer sets how deep it dives; the game counts its dives and whether it has surfaced.
class Diver : public Behaviour {
  TW_BEHAVIOUR(Diver)

 public:
  static void Describe(TypeBuilder<Diver>& type) {
    type.Field("_depth", &Diver::_depth);
    type.StateField("_surfaced", &Diver::_surfaced);
    type.StateField("_dives", &Diver::_dives);
  }
  float _depth = 2;
  bool _surfaced = false;
  int _dives = 0;
};

class StateFieldTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::Add<Diver>();
  }
};

TEST_F(StateFieldTest, LevelDataThatSetsRunTimeStateIsRefusedNamingTheField) {
  Write("templates/Pod.json", R"({"name": "Pod", "behaviours": [{"type": "Diver", "_depth": 1}]})");
  WriteScene("Reef", json::array({
                         {{"name", "Seal"}, {"behaviours", {{{"type", "Diver"}, {"_depth", 3}, {"_surfaced", true}}}}},
                         {{"template", "Pod"}, {"overrides", {{"", {{"Diver", {{"_dives", 4}}}}}}}},
                         {{"name", "Otter"}, {"behaviours", {{{"type", "Diver"}, {"_dpeth", 3}}}}},
                     }));
  DataErrors errors;
  EXPECT_EQ(Data().FindScene("Reef", errors), nullptr);
  ASSERT_EQ(errors.size(), 3u);

  struct Expected {
    const char* entity;
    const char* field;
    const char* message;
    int line;  // in the file as written, two spaces an indent and keys in order
  };
  const Expected expected[] = {
      {"Seal", "_surfaced",
       "_surfaced is run-time state, which the game keeps for itself as it runs; level data cannot set it", 7},
      {"Pod", "_dives", "_dives is run-time state, which the game keeps for itself as it runs; level data cannot set it",
       17},
      // Only what level data may set is offered in place of a misspelt name.
      {"Otter", "_dpeth", "unknown field (Diver has _depth)", 26},
  };
  for (std::size_t i = 0; i < errors.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(errors[i].entityPath, expected[i].entity);
    EXPECT_EQ(errors[i].behaviour, "Diver");
    EXPECT_EQ(errors[i].field, expected[i].field);
    EXPECT_EQ(errors[i].message, expected[i].message);
    EXPECT_EQ(errors[i].line, expected[i].line) << errors[i].Format();
  }
}

TEST_F(StateFieldTest, RunTimeStateIsStillDescribedDumpedAndCopied) {
  const TypeInfo& type = TypeRegistry::Of<Diver>();
  EXPECT_FALSE(type.FindField("_depth")->state);
  EXPECT_TRUE(type.FindField("_surfaced")->state);
  EXPECT_TRUE(type.FindField("_dives")->state);

  Entity* seal = LiveScene().CreateEntity("Seal");
  Diver* diver = seal->AddBehaviour<Diver>();
  diver->_dives = 5;
  diver->_surfaced = true;
  EXPECT_EQ(type.FindField("_dives")->dump(*diver), json(5));

  Entity* copy = LiveScene().InstantiatePrototype(*seal, nullptr);
  EXPECT_EQ(copy->GetBehaviour<Diver>()->_dives, 5);
  EXPECT_TRUE(copy->GetBehaviour<Diver>()->_surfaced);
}

}  // namespace
}  // namespace tw
