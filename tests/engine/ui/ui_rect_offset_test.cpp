#include <gtest/gtest.h>

#include <memory>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/engine_types.h"
#include "engine/ui/ui_rect.h"

namespace tw {
namespace {

// The local position of an element's entity offsets its rectangle in the parent's units, y up,
// so that behaviours can slide interface elements as they move anything else.
TEST(UIRectOffsetTest, TheLocalPositionMovesTheRectangleInItsParentsUnits) {
  StaticState::ResetAll();
  RegisterEngineTypes();
  {
    Scene scene;
    Entity* panel = scene.CreateEntity("Panel");
    UIRect* panelRect = panel->AddBehaviour<UIRect>();
    panelRect->SetSize({800, 400});
    Entity* banner = scene.CreateEntity("Banner", panel);
    UIRect* bannerRect = banner->AddBehaviour<UIRect>();
    bannerRect->SetAnchor(HorizontalAnchor::Left);
    bannerRect->SetVerticalAnchor(VerticalAnchor::Bottom);
    bannerRect->SetInset({10, 20});
    bannerRect->SetSize({100, 50});

    struct Case {
      const char* title;
      Vec3 bannerPosition;
      Vec3 panelScale;
      ScreenRect expected;  // reference pixels, y down
    };
    // The panel is centred on the canvas: its rectangle spans x 560..1360 and y 340..740.
    const Case cases[] = {
        {"at its anchored place", {0, 0, 0}, {1, 1, 1}, {570, 670, 100, 50}},
        {"moved right and up", {30, 40, 5}, {1, 1, 1}, {600, 630, 100, 50}},
        {"moved down by 400", {0, -400, 0}, {1, 1, 1}, {570, 1070, 100, 50}},
        {"in a parent scaled by 2", {30, 40, 0}, {2, 2, 1}, {240, 720, 200, 100}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.title);
      banner->SetLocalPosition(c.bannerPosition);
      panel->SetLocalScale(c.panelScale);
      const ScreenRect rect = bannerRect->ReferenceRect();
      EXPECT_NEAR(rect.x, c.expected.x, 1e-3);
      EXPECT_NEAR(rect.y, c.expected.y, 1e-3);
      EXPECT_NEAR(rect.width, c.expected.width, 1e-3);
      EXPECT_NEAR(rect.height, c.expected.height, 1e-3);
    }
  }
  StaticState::ResetAll();
}

}  // namespace
}  // namespace tw
