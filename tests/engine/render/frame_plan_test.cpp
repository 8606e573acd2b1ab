// What a frame leaves out, draws without blending and clears, and the area it counts.
#include "engine/render/frame_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/sprite.h"

namespace tw {
namespace {

constexpr int Width = 100, Height = 50;
using Draw = FramePlan::Draw;

class FramePlanTest : public testing::Test {
 protected:
  void SetUp() override {
    _sheet = SpriteSheet{"s", "s.png", 64, 64};
    _opaque.id = "s/sand";
    _opaque.sheet = &_sheet;
    _opaque.width = _opaque.height = 16;
    _opaque.opaque = true;
    _soft = _opaque;
    _soft.id = "s/cloud";
    _soft.opaque = false;
  }

  // An interface picture on `rect`; no sprite: a plain rectangle of `color`.
  void Add(const Sprite* sprite, ScreenRect rect, Color color = {1, 1, 1, 1}, float degrees = 0) {
    DrawItem item;
    item.kind = DrawItem::Kind::ScreenSprite;
    item.sprite = sprite;
    item.rect = rect;
    item.color = color;
    item.rotationDegrees = degrees;
    _frame.Add(item);
  }
  std::vector<Draw> Planned(const std::function<bool(const Sprite&)>& drawable = {}) {
    _frame.Sort();
    _plan.Plan(_frame, Width, Height, drawable);
    std::vector<Draw> draws;
    for (const FramePlan::Item& item : _plan.Items()) draws.push_back(item.draw);
    return draws;
  }

  SpriteSheet _sheet;
  Sprite _opaque, _soft;
  DrawList _frame;
  FramePlan _plan;
};

TEST_F(FramePlanTest, OpaqueArtCoveringTheScreenHidesWhatIsUnderItAndTheClear) {
  Add(&_soft, {10, 10, 20, 20});                      // wholly under the halves: left out
  Add(nullptr, {0, 0, Width, Height}, {0, 0, 1, 1});  // the flat fill under the art: left out
  Add(&_opaque, {0, 0, 50, Height});                  // two halves edge to edge cover every pixel
  Add(&_opaque, {50, 0, 50, Height});
  Add(&_soft, {90, 40, 20, 20});  // over them, a quarter of it off the screen
  EXPECT_EQ(Planned(), (std::vector<Draw>{Draw::Skip, Draw::Skip, Draw::Opaque, Draw::Opaque, Draw::Blended}));
  EXPECT_FALSE(_plan.ClearNeeded());
  EXPECT_DOUBLE_EQ(_plan.ScreensDrawn(), 1.0 + 100.0 / (Width * Height));
}

TEST_F(FramePlanTest, WhatDoesNotSurelyHideEveryPixelHidesNothing) {
  struct Case {
    const char* title;
    const Sprite* sprite;
    ScreenRect rect;
    Color color;
    float degrees;
    bool drawable;
    Draw under = Draw::Blended;  // what becomes of a small soft picture under it
  };
  const Case cases[] = {
      {"soft art", &_soft, {0, 0, Width, Height}, {1, 1, 1, 1}, 0, true},
      {"opaque art made translucent", &_opaque, {0, 0, Width, Height}, {1, 1, 1, 0.99f}, 0, true},
      {"a translucent rectangle", nullptr, {0, 0, Width, Height}, {1, 1, 1, 0.5f}, 0, true},
      {"opaque art turned", &_opaque, {-50, -50, 200, 150}, {1, 1, 1, 1}, 30, true},
      {"opaque art whose page failed to load", &_opaque, {0, 0, Width, Height}, {1, 1, 1, 1}, 0, false},
      // Pixel column 0 is only half covered: whether a rasteriser writes it is its own rule. What
      // lies wholly on covered pixels is still hidden.
      {"an edge between pixels", &_opaque, {0.5f, 0, Width, Height}, {1, 1, 1, 1}, 0, true, Draw::Skip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    _frame.Clear();
    Add(&_soft, {10, 10, 20, 20});
    Add(c.sprite, c.rect, c.color, c.degrees);
    const std::vector<Draw> draws = Planned([&](const Sprite&) { return c.drawable; });
    EXPECT_EQ(draws[0], c.under);
    EXPECT_TRUE(_plan.ClearNeeded());
  }
}

TEST_F(FramePlanTest, ASoftPanelsOpaqueInsideHidesWhatLiesWhollyUnderIt) {
  // A 16 x 16 panel with a soft rim 4 texels wide, stretched to 80 x 40 at (10, 5): its inside,
  // a texel and a pixel in from the opaque texels' edge, is x 36..64 and y 19..31 on the screen.
  _soft.opaqueInside = {4, 4, 8, 8};
  Add(&_soft, {40, 20, 20, 10});  // wholly inside
  Add(&_soft, {35, 20, 20, 10});  // reaching into the margin
  Add(&_soft, {10, 5, 80, 40});
  EXPECT_EQ(Planned(), (std::vector<Draw>{Draw::Skip, Draw::Blended, Draw::Blended}));
  // Translucent, the same panel hides nothing.
  _frame.Clear();
  Add(&_soft, {40, 20, 20, 10});
  Add(&_soft, {10, 5, 80, 40}, {1, 1, 1, 0.5f});
  EXPECT_EQ(Planned(), (std::vector<Draw>{Draw::Blended, Draw::Blended}));
}

TEST_F(FramePlanTest, AVeilIsDrawnOnlyWhereOpaqueArtOverItLeavesItShowing) {
  Add(nullptr, {0, 0, Width, Height}, {0, 0, 0, 0.7f});  // a dimming veil over the whole screen
  Add(&_opaque, {20, 10, 30, 20});                       // a picture on it, and one half off the screen
  Add(&_opaque, {80, 40, 40, 20});
  EXPECT_EQ(Planned(), (std::vector<Draw>{Draw::Blended, Draw::Opaque, Draw::Opaque}));
  const FramePlan::Item& veil = _plan.Items()[0];
  ASSERT_GT(veil.pieces, 0u);
  // The pieces draw every pixel the pictures leave showing, once each, and no other.
  std::vector<int> drawn(Width * Height, 0);
  for (std::uint32_t i = 0; i < veil.pieces; ++i) {
    const SpritePlacement& piece = _plan.Pieces(veil)[i];
    for (int y = static_cast<int>(piece.y); y < static_cast<int>(piece.y + piece.height); ++y) {
      for (int x = static_cast<int>(piece.x); x < static_cast<int>(piece.x + piece.width); ++x) ++drawn[y * Width + x];
    }
  }
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      const bool hidden = (x >= 20 && x < 50 && y >= 10 && y < 30) || (x >= 80 && y >= 40);
      ASSERT_EQ(drawn[y * Width + x], hidden ? 0 : 1) << x << ", " << y;
    }
  }
  EXPECT_TRUE(_plan.ClearNeeded());
  EXPECT_DOUBLE_EQ(_plan.ScreensDrawn(), 1.0 + 1.0);  // the clear, the veil's pieces and the pictures: two screens
}

TEST_F(FramePlanTest, TextIsDrawnUnderCoverAndCountedAsTheDeviceLaysItOut) {
  DrawItem text;
  text.kind = DrawItem::Kind::ScreenText;
  text.text = "hi";
  text.rect = {0, 0, 40, 20};
  text.sortingOrder = -1;  // under the cover
  _frame.Add(text);
  Add(&_opaque, {0, 0, Width, Height});
  EXPECT_EQ(Planned(), (std::vector<Draw>{Draw::Blended, Draw::Opaque}));
  SpritePlacement glyph;
  glyph.x = -5;  // half off the screen
  glyph.width = 10;
  glyph.height = 10;
  _plan.Count(glyph);
  EXPECT_DOUBLE_EQ(_plan.ScreensDrawn(), 1.0 + 50.0 / (Width * Height));
}

TEST_F(FramePlanTest, AreaOnScreenClipsTurnedQuads) {
  SpritePlacement square;
  square.x = 40;
  square.y = 15;
  square.width = square.height = 20;
  square.pivot = {10, 10};
  square.degrees = 45;
  EXPECT_NEAR(FramePlan::AreaOnScreen(square, Width, Height), 400, 1e-6);
  // Centred on the left edge: half of it is on the screen, whichever way it is turned.
  square.x = -10;
  EXPECT_NEAR(FramePlan::AreaOnScreen(square, Width, Height), 200, 1e-6);
  square.degrees = 0;
  EXPECT_NEAR(FramePlan::AreaOnScreen(square, Width, Height), 200, 1e-6);
  square.x = 200;
  EXPECT_EQ(FramePlan::AreaOnScreen(square, Width, Height), 0);
}

}  // namespace
}  // namespace tw
