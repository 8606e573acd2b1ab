/*
 * Checks where interface rectangles land and what is drawn for them in a live scene. Most tests
 * build rectangles with Rect(), then compare ReferenceRect() or WindowRect() with numbers worked
 * out by hand on a 1920 x 1080 canvas, x to the right and y down. The drawing test takes a built
 * frame from Frame(), and the data tests go through the type's fields or DumpField(). The window
 * size in Screen is shared state that the layout reads, so where a test sets it, the numbers that
 * follow hold for that window only.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/automation/scene_dump.h"
#include "engine/core/entity.h"
#include "engine/core/field_resolver.h"
#include "engine/core/scene.h"
#include "engine/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

using H = HorizontalAnchor;
using V = VerticalAnchor;

// The tolerance is there because scales such as 2/3 have no exact float value. The checks do not
// stop at the first mismatch, so a failure shows every wrong side together with `what`.
void ExpectRect(const ScreenRect& actual, const ScreenRect& expected, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(actual.x, expected.x, 1e-3);
  EXPECT_NEAR(actual.y, expected.y, 1e-3);
  EXPECT_NEAR(actual.width, expected.width, 1e-3);
  EXPECT_NEAR(actual.height, expected.height, 1e-3);
}

// Reading a field requires a resolver even when the value is a word or a number. None of the
// values read here names an entity or a template, so one that finds nothing is enough.
class NoReferences final : public FieldResolver {
 public:
  // The comma operator sets the error first and then yields null as the result.
  Entity* ResolveEntity(std::string_view, std::string& error) override { return error = "none here", nullptr; }
  const Template* ResolveTemplate(std::string_view, std::string& error) override { return error = "none here", nullptr; }
};

class UILayoutTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LiveScene();
  }

  // A null parent makes a root rectangle, laid out against the window. Inset and size are in
  // reference pixels, and which edge the inset is measured from depends on the anchors.
  UIRect* Rect(const char* name, Entity* parent, H h, V v, Vec2 inset, Vec2 size) {
    auto* rect = _scene->CreateEntity(name, parent)->AddBehaviour<UIRect>();
    rect->SetAnchor(h);
    rect->SetVerticalAnchor(v);
    rect->SetInset(inset);
    rect->SetSize(size);
    return rect;
  }

  // Returns the items by value, so they outlive the local draw list. Nothing is ticked here: the
  // frame is built from the scene as it stands.
  std::vector<DrawItem> Frame() {
    DrawList frame;
    _scene->System<RenderSystem>().BuildFrame(frame);
    return frame.Items();
  }
};

// A window's view of the canvas: window pixels per reference pixel and where the canvas starts.
struct WindowCase {
  int width, height;
  // The smaller of width / 1920 and height / 1080, so the whole canvas fits. For 1000 x 1000 that
  // is min(0.521, 0.926), the width's ratio.
  float scale;
  // Half of what the scaled canvas leaves over on each axis. For 1000 x 1000 the canvas is 1080 *
  // 0.5208 = 562.5 high, so it starts at (1000 - 562.5) / 2 = 218.75.
  Vec2 origin;
};
const WindowCase windows[] = {
    {1280, 720, 2.0f / 3.0f, {0, 0}},               // 16:9: the box is the window
    {1000, 1000, 1000.0f / 1920.0f, {0, 218.75f}},  // square: the canvas reaches above and below the box
    {2400, 1080, 1.0f, {240, 0}},                   // a 20:9 phone: the canvas reaches left and right
};

// Positions take both scale and origin, sizes the scale only. In the first window {1590, 810, 20,
// 10} becomes about {1060, 540, 13.33, 6.67}.
ScreenRect OnWindow(const WindowCase& window, const ScreenRect& reference) {
  return {window.origin.x + reference.x * window.scale, window.origin.y + reference.y * window.scale,
          reference.width * window.scale, reference.height * window.scale};
}

TEST_F(UILayoutTest, RootRectanglesAnchorToTheWindowsRealEdgesOrCentreAtEveryShape) {
  // Inset (30, 40) and size 200 x 100 reference pixels: an edge-anchored element keeps that
  // distance, scaled, from the window's own edge whatever its shape; a centred one stays centred.
  struct Case {
    H h;
    V v;
  };
  const Case cases[] = {{H::Left, V::Top},     {H::Right, V::Bottom},   {H::Centre, V::Middle}, {H::Right, V::Top},
                        {H::Left, V::Bottom},  {H::Centre, V::Top},     {H::Left, V::Middle},   {H::Stretch, V::Top},
                        {H::Left, V::Stretch}, {H::Stretch, V::Stretch}};
  std::vector<UIRect*> rects;
  // The rectangles are made once, before the window loop, so each must follow every later change
  // of size. rects[i] belongs to cases[i], and the checks below rely on that pairing.
  for (const Case& c : cases) rects.push_back(Rect("Box", nullptr, c.h, c.v, {30, 40}, {200, 100}));

  for (const WindowCase& window : windows) {
    Screen::SetSize(window.width, window.height);
    const float s = window.scale, w = static_cast<float>(window.width), h = static_cast<float>(window.height);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      ScreenRect expected{0, 0, 200 * s, 100 * s};
      switch (cases[i].h) {
        case H::Left: expected.x = 30 * s; break;
        // The right inset and the width both come off the window's edge: 30 + 200 = 230.
        case H::Right: expected.x = w - 230 * s; break;
        // Half the width goes left of the centre and the inset moves it back right: -100 + 30 =
        // -70.
        case H::Centre: expected.x = w / 2 - 70 * s; break;  // x right of the centre
        // Stretching applies the inset on both sides, 2 * 30 = 60, and the size on that axis plays
        // no part.
        case H::Stretch: expected.x = 30 * s, expected.width = w - 60 * s; break;
      }
      switch (cases[i].v) {
        case V::Top: expected.y = 40 * s; break;
        // As on the right edge: 40 of inset plus 100 of height.
        case V::Bottom: expected.y = h - 140 * s; break;
        // Half the height and the inset both move the top edge up: 50 + 40 = 90.
        case V::Middle: expected.y = h / 2 - 90 * s; break;  // y up from the centre
        case V::Stretch: expected.y = 40 * s, expected.height = h - 80 * s; break;
      }
      ExpectRect(rects[i]->WindowRect(), expected,
                 std::to_string(window.width) + "x" + std::to_string(window.height) + " case " + std::to_string(i));
    }
  }
}

TEST_F(UILayoutTest, CanvasCornersMeetTheWorldCameraViewCorners) {
  for (const WindowCase& window : windows) {
    Screen::SetSize(window.width, window.height);
    SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
    // World y points up and canvas y down, so the top left corner has negative x and positive y
    // here but is (0, 0) on the canvas. Half the view's width is its half height times the aspect.
    const Vec2 topLeft =
        Camera::WorldToScreen(*_scene, {-Camera::DefaultHalfHeight * Camera::Aspect, Camera::DefaultHalfHeight});
    const Vec2 bottomRight =
        Camera::WorldToScreen(*_scene, {Camera::DefaultHalfHeight * Camera::Aspect, -Camera::DefaultHalfHeight});
    const Vec2 canvasTopLeft = Canvas::ToWindow(Vec2{0, 0});
    const Vec2 canvasBottomRight = Canvas::ToWindow(Vec2{Canvas::Width, Canvas::Height});
    EXPECT_NEAR(canvasTopLeft.x, topLeft.x, 1e-3);
    EXPECT_NEAR(canvasTopLeft.y, topLeft.y, 1e-3);
    EXPECT_NEAR(canvasBottomRight.x, bottomRight.x, 1e-3);
    EXPECT_NEAR(canvasBottomRight.y, bottomRight.y, 1e-3);
    // The two conversions must undo each other at every window shape, including those where the
    // origin is not zero.
    const Vec2 back = Canvas::ToReference(Canvas::ToWindow(Vec2{123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 456, 1e-3);
  }
}

TEST_F(UILayoutTest, ChildrenAnchorInsideTheirParentAndPlainEntitiesInBetweenPassItThrough) {
  UIRect* panel = Rect("Panel", nullptr, H::Right, V::Bottom, {20, 20}, {400, 300});
  UIRect* corner = Rect("Corner", panel->GetEntity(), H::Left, V::Top, {10, 10}, {100, 50});
  Entity* group = _scene->CreateEntity("Group", panel->GetEntity());
  UIRect* middle = Rect("Middle", group, H::Centre, V::Middle, {0, 50}, {40, 40});
  UIRect* nested = Rect("Nested", corner->GetEntity(), H::Right, V::Bottom, {0, 0}, {20, 10});

  // At 16:9 the window's edges and the canvas's coincide, so the numbers below can be worked out
  // straight from 1920 x 1080.
  Screen::SetSize(1280, 720);
  // x is 1920 - 20 - 400 = 1500 and y is 1080 - 20 - 300 = 760.
  ExpectRect(panel->ReferenceRect(), {1500, 760, 400, 300}, "panel");
  ExpectRect(corner->ReferenceRect(), {1510, 770, 100, 50}, "corner");
  // The panel's centre is (1700, 910). Half of 40 off each axis gives (1680, 890), and the inset
  // of 50 lifts it to y 840.
  ExpectRect(middle->ReferenceRect(), {1680, 840, 40, 40}, "middle, through a plain entity");
  // The corner ends at (1610, 820), and with no inset the 20 x 10 rectangle sits against that
  // point.
  ExpectRect(nested->ReferenceRect(), {1590, 810, 20, 10}, "nested two deep");
  ExpectRect(nested->WindowRect(), OnWindow(windows[0], {1590, 810, 20, 10}), "nested on the window");
  // The parent is the nearest enclosing rectangle, not the direct parent entity, which is Group
  // here.
  EXPECT_EQ(middle->ParentRect(), panel);

  // A switched-off rectangle takes no part: what it held is laid out in the next one up.
  corner->SetEnabled(false);
  // Now anchored to the panel's own bottom right corner, (1900, 1060), less 20 x 10.
  ExpectRect(nested->ReferenceRect(), {1880, 1050, 20, 10}, "nested, its parent switched off");
}

TEST_F(UILayoutTest, ScaleShrinksAboutTheCentreAndCarriesTheChildrenAlong) {
  UIRect* panel = Rect("Panel", nullptr, H::Right, V::Bottom, {20, 20}, {400, 300});
  UIRect* child = Rect("Child", panel->GetEntity(), H::Left, V::Top, {10, 10}, {100, 50});
  panel->GetEntity()->SetLocalScale({0.5f, 0.5f, 1});

  // The panel's centre (1700, 910) stays put; the child keeps its place within the panel.
  ExpectRect(panel->ReferenceRect(), {1600, 835, 200, 150}, "panel at half size");
  // Unscaled, the child starts at (1510, 770). Halving its distance from the panel's centre gives
  // 1700 - 95 = 1605 and 910 - 70 = 840.
  ExpectRect(child->ReferenceRect(), {1605, 840, 50, 25}, "child of the scaled panel");

  // Its own scale on top: about its own centre (1560, 795), then the panel's.
  child->GetEntity()->SetLocalScale({2, 2, 1});
  // Doubled about its own centre the child is 200 x 100 at (1460, 745). The panel's half scale
  // then gives 1700 - 120 = 1580 and 910 - 82.5 = 827.5. The result is 100 x 50 again, but in a
  // different place from the unscaled child.
  ExpectRect(child->ReferenceRect(), {1580, 827.5f, 100, 50}, "child scaled up inside the scaled panel");

  // Mirroring covers the same rectangle.
  panel->GetEntity()->SetLocalScale({-1, 1, 1});
  child->GetEntity()->SetLocalScale({1, 1, 1});
  // The span 1500..1900 maps onto itself about x 1700, and the width must come out as 400, not
  // -400.
  ExpectRect(panel->ReferenceRect(), {1500, 760, 400, 300}, "mirrored panel");
}

TEST_F(UILayoutTest, ImagesAndLabelsDrawOverTheWorldInHierarchyOrderSkippingHiddenOnes) {
  // No picture is loaded: the 200 x 100 size is all the test needs, as it gives the sprite its 2:1
  // shape.
  Sprite wide;
  wide.width = 200;
  wide.height = 100;
  Font font;
  Screen::SetSize(1280, 720);

  _scene->CreateEntity("Fish")->AddBehaviour<SpriteRenderer>()->SetSprite(&wide);
  UIRect* panel = Rect("Panel", nullptr, H::Left, V::Top, {0, 0}, {600, 600});
  panel->GetEntity()->SetLocalScale({0.5f, 0.5f, 1});
  auto* background = panel->GetEntity()->AddBehaviour<UIImage>();
  background->SetColor({0, 0, 0, 0.5f});
  UIRect* icon = Rect("Icon", panel->GetEntity(), H::Left, V::Top, {0, 0}, {300, 300});
  auto* image = icon->GetEntity()->AddBehaviour<UIImage>();
  image->SetSprite(&wide);
  image->SetPreserveAspect(true);
  auto* label = icon->GetEntity()->AddBehaviour<UILabel>();
  label->SetFont(&font);
  label->SetText("12");
  label->SetFontSize(60);
  label->SetAlign(TextAlign::Right);
  UIRect* hidden = Rect("Hidden", panel->GetEntity(), H::Left, V::Top, {0, 0}, {10, 10});
  hidden->GetEntity()->AddBehaviour<UIImage>();
  // The whole entity is switched off here, not just its image, so it must add nothing to the
  // frame.
  hidden->GetEntity()->SetActive(false);
  const std::vector<DrawItem> items = Frame();

  // The fish, the panel's background, the icon's sprite and its label, in that order. The count
  // must match before the items are indexed.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].kind, DrawItem::Kind::WorldSprite);
  EXPECT_EQ(items[1].kind, DrawItem::Kind::ScreenSprite);
  EXPECT_EQ(items[1].sprite, nullptr);  // a plain rectangle of its colour
  EXPECT_EQ(items[1].color, (Color{0, 0, 0, 0.5f}));
  // The panel: 600 reference pixels halved about (300, 300), at 2/3 window pixels each.
  ExpectRect(items[1].rect, {100, 100, 200, 200}, "panel background");
  EXPECT_EQ(items[2].kind, DrawItem::Kind::ScreenSprite);
  // The icon is 100 x 100 window pixels; the 2:1 sprite keeps its shape, centred.
  ExpectRect(items[2].rect, {100, 125, 100, 50}, "sprite fitted");
  EXPECT_EQ(items[3].kind, DrawItem::Kind::ScreenText);
  EXPECT_EQ(items[3].text, "12");
  EXPECT_EQ(items[3].font, &font);
  EXPECT_EQ(items[3].align, TextAlign::Right);
  // The font shrinks with the panel's scale and the window's alike: 60 * 0.5 * 2/3 = 20 window
  // pixels.
  EXPECT_NEAR(items[3].fontPixels, 60 * 0.5f * 2.0f / 3.0f, 1e-3);
  ExpectRect(items[3].rect, {100, 100, 100, 100}, "label");
}

TEST_F(UILayoutTest, WordFieldsRefuseUnknownWordsAndTheWindowRectCannotBeSet) {
  const TypeInfo& type = TypeRegistry::Of<UIRect>();
  UIRect rect;
  NoReferences resolver;
  std::string error;

  ASSERT_TRUE(type.FindField("_verticalAnchor")->read(rect, "bottom", resolver, error)) << error;
  EXPECT_EQ(rect.GetVerticalAnchor(), V::Bottom);
  EXPECT_EQ(type.FindField("_verticalAnchor")->dump(rect), "bottom");

  // Only the spelling "centre" is accepted, and the error lists every allowed word beside the one
  // it got.
  EXPECT_FALSE(type.FindField("_anchor")->read(rect, "center", resolver, error));
  EXPECT_EQ(error, "expected one of \"left\", \"right\", \"centre\", \"stretch\", got \"center\"");
  // A number is refused too, so the anchors cannot be given by their enum values.
  EXPECT_FALSE(type.FindField("_anchor")->read(rect, 2, resolver, error));
  // Neither refused read changed the field: it still holds the value it started with.
  EXPECT_EQ(rect.GetAnchor(), H::Centre);

  EXPECT_FALSE(type.FindField("_windowRect")->read(rect, nlohmann::json::array({0, 0, 1, 1}), resolver, error));
  EXPECT_NE(error.find("cannot be set"), std::string::npos) << error;
}

TEST_F(UILayoutTest, TheDumpShowsWhereTheRectIsOnTheWindowNow) {
  // Half of 1920 x 1080, so the first dump shows every number halved. Scales of 0.5 and 1 are
  // exact, which lets the dumps be compared without a tolerance.
  Screen::SetSize(960, 540);
  UIRect* box = Rect("Box", nullptr, H::Left, V::Top, {30, 60}, {300, 150});
  std::string error;
  // No tick has laid it out yet, and the window changes between dumps: it is worked out when read.
  EXPECT_EQ(DumpField(*box->GetEntity(), "UIRect", "_windowRect", error), nlohmann::ordered_json::array({15, 30, 150, 75}));
  Screen::SetSize(1920, 1080);
  EXPECT_EQ(DumpField(*box->GetEntity(), "UIRect", "_windowRect", error), nlohmann::ordered_json::array({30, 60, 300, 150}));
  EXPECT_EQ(DumpField(*box->GetEntity(), "UIRect", "_anchor", error), "left");
}

TEST_F(UILayoutTest, ACopiedRectangleIsLaidOutOnItsOwn) {
  UIRect* panel = Rect("Panel", nullptr, H::Left, V::Top, {0, 0}, {400, 300});
  Rect("Label", panel->GetEntity(), H::Right, V::Top, {10, 0}, {100, 50});
  Entity* copy = _scene->InstantiatePrototype(*panel->GetEntity(), nullptr);
  // Only the copy's inset changes. Its label must follow the copied panel, while the original's
  // label stays with the original panel.
  copy->GetBehaviour<UIRect>()->SetInset({1000, 500});

  Screen::SetSize(1920, 1080);
  std::string error;
  // 1000 + 400 - 10 - 100 = 1290 in the copy, against 400 - 10 - 100 = 290 in the original.
  EXPECT_EQ(DumpField(*copy->FindChild("Label"), "UIRect", "_windowRect", error),
            nlohmann::ordered_json::array({1290, 500, 100, 50}));
  EXPECT_EQ(DumpField(*panel->GetEntity()->FindChild("Label"), "UIRect", "_windowRect", error),
            nlohmann::ordered_json::array({290, 0, 100, 50}));
}

}  // namespace
}  // namespace tw
