// An image that lets presses through must not lie over a button drawn beneath it: the player
// would press a button they cannot see. The lint names the image, its field and the button.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/level_data.h"
#include "support/engine_fixture.h"

namespace tw::testing {
namespace {

// A 200 x 100 button at the canvas centre, and an image laid out by the case.
std::string Panel(const std::string& image, bool imageInsideButton) {
  const std::string button =
      R"({"name": "Play", "behaviours": [{"type": "UIRect", "_size": [200, 100]}, {"type": "UIButton"}])";
  const std::string children = imageInsideButton ? button + R"(, "children": [)" + image + "]}" : button + "}, " + image;
  return R"({"name": "Panel", "behaviours": [{"type": "UIRect", "_size": [1920, 1080]}], "children": [)" + children + "]}";
}

std::string Image(const std::string& name, const std::string& inset, bool blocks) {
  return R"({"name": ")" + name + R"(", "behaviours": [{"type": "UIRect", "_size": [100, 100], "_inset": )" + inset +
         R"(}, {"type": "UIImage", "_blocksPresses": )" + (blocks ? "true" : "false") + "}]}";
}

TEST_F(EngineTest, ASeeThroughImageOverAButtonIsNamedWithTheButton) {
  const struct {
    const char* what;
    std::string panel;
    bool refused;
  } cases[] = {
      {"see-through over the button", Panel(Image("Glint", "[50, 0]", false), false), true},
      {"see-through beside the button", Panel(Image("Glint", "[400, 0]", false), false), false},
      {"blocking over the button", Panel(Image("Glint", "[50, 0]", true), false), false},
      {"the button's own face", Panel(Image("Glint", "[0, 0]", false), true), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Write("templates/Panel.json", c.panel);
    LevelData data(DataCatalog({_dir}));
    std::string found;
    for (const DataError& error : data.LintAll()) {
      if (error.field == "_blocksPresses") found += error.Format() + "\n";
    }
    if (!c.refused) {
      EXPECT_EQ(found, "");
      continue;
    }
    EXPECT_NE(found.find("templates/Panel.json"), std::string::npos) << found;
    EXPECT_NE(found.find("Panel/Glint"), std::string::npos) << found;
    EXPECT_NE(found.find("'Panel/Play'"), std::string::npos) << found;
  }
}

}  // namespace
}  // namespace tw::testing
