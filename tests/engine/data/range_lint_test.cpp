// Numbers that read as their type but that no behaviour can use are refused by the lint, each
// naming its field: a negative radius or size, a volume, chance or colour channel outside 0 to 1,
// hit points or health at or past the int limits (damage and rewards counted against them would
// overflow) or below 1, a font size no text can be drawn at, and damage, rewards, speeds and
// times that would work backwards.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "engine/data/level_data.h"
#include "game/game_types.h"
#include "support/engine_fixture.h"

namespace tw::game::testing {
namespace {

class RangeLintTest : public tw::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameTypes();
  }
};

TEST_F(RangeLintTest, NumbersOutsideWhatTheirBehaviourCanUseAreNamed) {
  const struct {
    const char* behaviour;
    const char* field;
    std::string value;
    bool refused;
  } cases[] = {
      {"CircleTrigger", "_radius", "-0.5", true},
      {"CircleTrigger", "_radius", "0", false},
      {"AudioSource", "_volume", "-0.1", true},
      {"AudioSource", "_volume", "1.5", true},
      {"AudioSource", "_volume", "1", false},
      {"Enemy", "_hitPoints", "2147483647", true},
      {"Enemy", "_hitPoints", "-2147483648", true},
      {"Enemy", "_hitPoints", "0", true},
      {"Enemy", "_hitPoints", "1000000000", false},
      {"Base", "_health", "2147483647", true},
      {"Base", "_health", "1", false},
      {"BoxTrigger", "_size", "[0.5, -1]", true},
      {"BoxTrigger", "_size", "[0, 2]", false},
      {"UIRect", "_size", "[560, -1]", true},
      {"UIRect", "_size", "[1920, 1080]", false},
      {"UILabel", "_fontSize", "0", true},
      {"UILabel", "_fontSize", "2147483647", true},
      {"UILabel", "_fontSize", "140", false},
      // Read as a colour by the loader, which names the field the same way.
      {"SpriteRenderer", "_color", "[2147483648, 1, 1, 0.2]", true},
      {"SpriteRenderer", "_color", "[1, -0.5, 1]", true},
      {"SpriteRenderer", "_color", "[0, 1, 0.5, 1]", false},
      {"Enemy", "_damage", "-2147483648", true},
      {"Enemy", "_reward", "-1", true},
      {"Enemy", "_armor", "-1", true},
      {"Enemy", "_maxSpeed", "-0.5", true},
      {"Enemy", "_damage", "0", false},
      {"Projectile", "_speed", "0", true},
      {"Projectile", "_speed", "-2147483648", true},
      {"Projectile", "_damage", "-1", true},
      {"Projectile", "_speed", "12", false},
      {"Hatch", "catchChance", "-1", true},
      {"Hatch", "catchChance", "1.5", true},
      {"Hatch", "catchChance", "1", false},
      {"Hatch", "stopTime", "-2147483648", true},
      {"LaserPiece", "_damage", "-1", true},
      {"LaserPiece", "_lifetime", "-0.2", true},
      {"TeslaTower", "_damage", "-2147483648", true},
      {"TeslaTower", "shootingTime", "-2147483648", true},
      {"TeslaTower", "shootingSpeed", "-1", true},
      {"TeslaTower", "shootingTime", "0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.behaviour) + "." + c.field + " = " + c.value);
    TearDown();
    SetUp();
    Write("templates/Thing.json", std::string(R"({"name": "Thing", "behaviours": [{"type": ")") + c.behaviour + R"(", ")" +
                                      c.field + R"(": )" + c.value + "}]}");
    LevelData data(DataCatalog({_dir}));
    bool named = false;
    for (const DataError& error : data.LintAll()) {
      if (error.behaviour == c.behaviour && error.field == c.field) {
        named = true;
        EXPECT_NE(error.Format().find("templates/Thing.json"), std::string::npos) << error.Format();
      }
    }
    EXPECT_EQ(named, c.refused);
  }
}

}  // namespace
}  // namespace tw::game::testing
