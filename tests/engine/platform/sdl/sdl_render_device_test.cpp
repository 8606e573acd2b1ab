// The SDL renderer, drawn off-screen: where sprites land through the camera, how they turn, flip
// and take their tint, the bars, text alignment, and what a missing image or font costs.
#define SDL_MAIN_HANDLED
#include "engine/platform/sdl/sdl_render_device.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/ui/font.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& out, Rgb c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// The background every test draws on.
constexpr Color Clear{0, 0, 1, 1};
constexpr Rgb Blue{0, 0, 255};
constexpr Rgb Red{255, 0, 0};
constexpr Rgb Green{0, 255, 0};
constexpr Rgb Black{0, 0, 0};

class SdlRenderDeviceTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();

    // A 40 x 20 sheet, red on the left and green on the right: which way it turned shows.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect left{0, 0, 20, 20}, right{20, 0, 20, 20};
    SDL_FillRect(sheet, &left, SDL_MapRGBA(sheet->format, 255, 0, 0, 255));
    SDL_FillRect(sheet, &right, SDL_MapRGBA(sheet->format, 0, 255, 0, 255));
    _sheet.id = "test";
    _sheet.image = _dir / "test.png";
    _sheet.width = 40;
    _sheet.height = 20;
    ASSERT_EQ(IMG_SavePNG(sheet, _sheet.image.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(sheet);
    // Two world units wide, one high, held at its bottom-left corner.
    _sprite.id = "test/bar";
    _sprite.sheet = &_sheet;
    _sprite.width = 40;
    _sprite.height = 20;
    _sprite.pivot = {0, 0};
    _sprite.pixelsPerUnit = 20;
    _font.id = "sans";
    _font.file = fs::path(TIDEWATCH_ASSET_DIR) / "fonts" / "sans.ttf";
  }

  void TearDown() override {
    if (_picture) SDL_FreeSurface(_picture);
    _device.reset();
    EngineTest::TearDown();
  }

  void Open(int width, int height) {
    Screen::SetSize(width, height);
    std::string error;
    _device = SdlRenderDevice::Offscreen(width, height, error);
    ASSERT_TRUE(_device) << error;
  }

  // Draws the frame and reads the picture back through a PNG, as a screenshot would.
  void Draw(DrawList& frame) {
    frame.clearColor = Clear;
    frame.Sort();
    _device->Present(frame);
    const fs::path file = _dir / "frame.png";
    ASSERT_EQ(_device->SavePng(file), "");
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    if (_picture) SDL_FreeSurface(_picture);
    _picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
  }

  Rgb Pixel(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(_picture->pixels) + y * _picture->pitch;
    const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Rgb c;
    Uint8 r, g, b;
    SDL_GetRGB(value, _picture->format, &r, &g, &b);
    c.r = r, c.g = g, c.b = b;
    return c;
  }
  Rgb PixelAtWorld(Vec2 world) const {
    const Vec2 at = Camera::WorldToScreen(world, {0, 0}, Camera::DefaultHalfHeight);
    return Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
  }
  static bool Near(Rgb a, Rgb b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }

  DrawItem Bar(Vec2 position, float rotation = 0, Vec2 scale = {1, 1}, Color color = Color::White()) const {
    DrawItem item;
    item.kind = DrawItem::Kind::WorldSprite;
    item.sprite = &_sprite;
    item.position = position;
    item.rotationDegrees = rotation;
    item.scale = scale;
    item.color = color;
    return item;
  }

  DrawItem Text(const std::string& text, ScreenRect rect, TextAlign align, const Font* font) const {
    DrawItem item;
    item.kind = DrawItem::Kind::ScreenText;
    item.text = text;
    item.font = font;
    item.fontPixels = 40;
    item.align = align;
    item.color = {1, 1, 0, 1};
    item.rect = rect;
    return item;
  }

  // The box around the pixels of a colour, inside a search area.
  struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
  };
  Box Find(Rgb colour, SDL_Rect area) const {
    Box box;
    for (int y = area.y; y < area.y + area.h; ++y) {
      for (int x = area.x; x < area.x + area.w; ++x) {
        if (!Near(Pixel(x, y), colour, 40)) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }

  SpriteSheet _sheet;
  Sprite _sprite;
  Font _font;
  std::unique_ptr<SdlRenderDevice> _device;
  SDL_Surface* _picture = nullptr;
};

TEST_F(SdlRenderDeviceTest, WorldSpritesLandThroughTheCameraTurnedFlippedAndTinted) {
  struct Probe {
    Vec2 world;
    Rgb expected;
  };
  struct Case {
    const char* name;
    DrawItem item;
    std::vector<Probe> probes;
  };
  // The bar's red half lies between its pivot and its middle, the green half beyond.
  const Case cases[] = {
      {"upright", Bar({0, 0}), {{{0.5f, 0.5f}, Red}, {{1.5f, 0.5f}, Green}, {{-0.5f, 0.5f}, Blue}, {{0.5f, -0.5f}, Blue}}},
      {"away from the centre", Bar({-4, 2}), {{{-3.5f, 2.5f}, Red}, {{-2.5f, 2.5f}, Green}, {{0.5f, 0.5f}, Blue}}},
      // Anticlockwise, as the world turns: the bar now points up from its pivot.
      {"turned 90", Bar({0, 0}, 90), {{{-0.5f, 0.5f}, Red}, {{-0.5f, 1.5f}, Green}, {{1.5f, 0.5f}, Blue}}},
      {"turned -90", Bar({0, 0}, -90), {{{0.5f, -0.5f}, Red}, {{0.5f, -1.5f}, Green}, {{-0.5f, 1.5f}, Blue}}},
      // Mirrored about the pivot: it reaches left, red still nearest the pivot.
      {"flipped", Bar({0, 0}, 0, {-1, 1}), {{{-0.5f, 0.5f}, Red}, {{-1.5f, 0.5f}, Green}, {{0.5f, 0.5f}, Blue}}},
      {"flipped and turned 90", Bar({0, 0}, 90, {-1, 1}), {{{-0.5f, -0.5f}, Red}, {{-0.5f, -1.5f}, Green}}},
      {"scaled", Bar({0, 0}, 0, {2, 3}), {{{1.5f, 2.5f}, Red}, {{3.5f, 2.5f}, Green}, {{4.5f, 0.5f}, Blue}}},
      {"tinted", Bar({0, 0}, 0, {1, 1}, {0.5f, 1, 1, 1}), {{{0.5f, 0.5f}, {128, 0, 0}}, {{1.5f, 0.5f}, Green}}},
      {"half transparent", Bar({0, 0}, 0, {1, 1}, {1, 1, 1, 0.5f}), {{{0.5f, 0.5f}, {128, 0, 127}}}},
  };
  Open(1280, 720);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList frame;
    frame.Add(c.item);
    Draw(frame);
    for (const Probe& probe : c.probes) {
      const Rgb seen = PixelAtWorld(probe.world);
      EXPECT_TRUE(Near(seen, probe.expected))
          << "at world (" << probe.world.x << ", " << probe.world.y << ") saw " << seen << ", expected " << probe.expected;
    }
  }
}

TEST_F(SdlRenderDeviceTest, HigherSortingOrdersDrawOverLowerAndTheInterfaceOverTheWorld) {
  Open(1280, 720);
  DrawList frame;
  DrawItem panel;
  panel.kind = DrawItem::Kind::ScreenSprite;  // no sprite: a plain rectangle of its colour
  panel.color = {1, 1, 1, 1};
  const Vec2 corner = Camera::WorldToScreen({0.1f, 0.9f}, {0, 0}, Camera::DefaultHalfHeight);
  panel.rect = {corner.x, corner.y, 20, 20};
  frame.Add(panel);
  DrawItem upright = Bar({0, 0});
  upright.sortingOrder = 5;
  frame.Add(upright);
  frame.Add(Bar({1.5f, -0.5f}, 90, {1, 1}, {0, 0, 0, 1}));  // black, order 0: under the upright bar
  Draw(frame);
  EXPECT_TRUE(Near(PixelAtWorld({0.25f, 0.75f}), {255, 255, 255})) << "the interface is drawn over the world";
  EXPECT_TRUE(Near(PixelAtWorld({1.25f, 0.25f}), Green)) << "the higher order is drawn on top";
  EXPECT_TRUE(Near(PixelAtWorld({1.25f, -0.25f}), Black)) << "where it is alone the lower one shows";
}

TEST_F(SdlRenderDeviceTest, EveryScreenShapeIsDrawnToItsEdgesWithoutBars) {
  // Points outside the 16:9 box (where bars used to be) and inside it, at a wide, a tall and a
  // 16:9 screen: the clear colour and then an interface cover reach all of them.
  struct Case {
    int width, height;
    std::vector<SDL_Point> points;
  };
  const Case cases[] = {
      {1600, 720, {{0, 360}, {150, 10}, {1450, 700}, {1599, 360}, {800, 360}}},
      {720, 1080, {{360, 0}, {10, 330}, {719, 1079}, {360, 540}}},
      {1280, 720, {{0, 0}, {1279, 719}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Open(c.width, c.height);
    DrawList frame;
    frame.clearColor = {0, 0, 1, 1};
    Draw(frame);
    for (SDL_Point p : c.points) EXPECT_TRUE(Near(Pixel(p.x, p.y), Blue)) << p.x << "," << p.y << ": " << Pixel(p.x, p.y);
    DrawItem cover;
    cover.kind = DrawItem::Kind::ScreenSprite;
    cover.color = {1, 0, 0, 1};
    cover.rect = {-100, -100, 5000, 5000};
    frame.Add(cover);
    Draw(frame);
    for (SDL_Point p : c.points) EXPECT_TRUE(Near(Pixel(p.x, p.y), Red)) << p.x << "," << p.y << ": " << Pixel(p.x, p.y);
  }
}

TEST_F(SdlRenderDeviceTest, TextIsAlignedInItsRectAndCentredVertically) {
  Open(1280, 720);
  const ScreenRect rect{200, 200, 800, 120};
  const SDL_Rect area{150, 150, 900, 220};
  struct Case {
    TextAlign align;
    int expectedLeft, expectedRight;  // -1: do not check
  };
  Box widths[3];
  const Case cases[] = {{TextAlign::Left, 200, -1}, {TextAlign::Centre, -1, -1}, {TextAlign::Right, -1, 1000}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    DrawList frame;
    frame.Add(Text("Tidewatch", rect, cases[i].align, &_font));
    Draw(frame);
    const Box box = Find({255, 255, 0}, area);
    ASSERT_FALSE(box.Empty()) << "no text-coloured pixels";
    widths[i] = box;
    // Glyphs have side bearings: within a few pixels of the edge.
    if (cases[i].expectedLeft >= 0) {
      EXPECT_NEAR(box.left, cases[i].expectedLeft, 6);
    }
    if (cases[i].expectedRight >= 0) {
      EXPECT_NEAR(box.right, cases[i].expectedRight, 6);
    }
    EXPECT_GE(box.top, 200);
    EXPECT_LE(box.bottom, 320);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, 260, 12) << "not centred vertically";
    EXPECT_GT(box.bottom - box.top, 20) << "40-pixel text came out too small";
  }
  EXPECT_NEAR((widths[1].left + widths[1].right) / 2.0, 600, 4) << "not centred";
}

TEST_F(SdlRenderDeviceTest, AnInterfacePictureTurnedAQuarterStandsOnItsSideInItsRectAndMirroredSwapsItsSides) {
  // The bar's red half on its left, green on its right; its rect is what the turned picture covers.
  Open(1280, 720);
  struct Case {
    float degrees;
    bool mirrored;
    ScreenRect rect;
    SDL_Point red, green;
  };
  const Case cases[] = {
      {0, false, {400, 200, 200, 100}, {450, 250}, {550, 250}},
      {90, false, {400, 200, 100, 200}, {450, 250}, {450, 350}},   // clockwise: red on top
      {270, false, {400, 200, 100, 200}, {450, 350}, {450, 250}},  // anticlockwise: red below
      {0, true, {400, 200, 200, 100}, {550, 250}, {450, 250}},     // one picture for both halves of a pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + (c.mirrored ? " mirrored" : ""));
    DrawItem item;
    item.kind = DrawItem::Kind::ScreenSprite;
    item.sprite = &_sprite;
    item.rect = c.rect;
    item.rotationDegrees = c.degrees;
    if (c.mirrored) item.scale.x = -1;
    DrawList frame;
    frame.Add(item);
    Draw(frame);
    EXPECT_TRUE(Near(Pixel(c.red.x, c.red.y), Red)) << Pixel(c.red.x, c.red.y);
    EXPECT_TRUE(Near(Pixel(c.green.x, c.green.y), Green)) << Pixel(c.green.x, c.green.y);
    EXPECT_TRUE(Near(Pixel(static_cast<int>(c.rect.x + c.rect.width) + 10, 250), Blue)) << "drawn beyond its rect";
  }
}

TEST_F(SdlRenderDeviceTest, ALineWiderThanItsRectIsDrawnSmallerInsideIt) {
  // An endless counter and a fortune of money, each far wider at its size than its frame.
  Open(1280, 720);
  const SDL_Rect area{0, 100, 1280, 300};
  for (const char* text : {"ENDLESS : 1000", "1000000", "Tidewatch"}) {
    for (const TextAlign align : {TextAlign::Left, TextAlign::Centre, TextAlign::Right}) {
      SCOPED_TRACE(std::string(text) + " aligned " + std::to_string(static_cast<int>(align)));
      const ScreenRect rect{500, 200, 160, 80};
      DrawList frame;
      frame.Add(Text(text, rect, align, &_font));
      Draw(frame);
      const Box box = Find({255, 255, 0}, area);
      ASSERT_FALSE(box.Empty()) << "the text was not drawn at all";
      EXPECT_GE(box.left, 500);
      EXPECT_LE(box.right, 660);
      EXPECT_GT(box.right - box.left, 110) << "shrunk far more than it needed";
    }
  }
}

TEST_F(SdlRenderDeviceTest, AMissingImageOrFontIsLoggedOnceAndTheRestStillDraws) {
  Open(1280, 720);
  SpriteSheet gone{"lost", _dir / "no-such-sheet.png", 40, 20};
  Sprite lost = _sprite;
  lost.id = "lost/bar";
  lost.sheet = &gone;
  Font noFont{"ghost", _dir / "no-such-font.ttf"};
  for (int frameNumber = 0; frameNumber < 3; ++frameNumber) {
    DrawList frame;
    DrawItem missing = Bar({-4, 0});
    missing.sprite = &lost;
    frame.Add(missing);
    DrawItem missingText = Text("ghost", {0, 0, 400, 100}, TextAlign::Left, &noFont);
    missingText.fontPixels = 20.0f + static_cast<float>(frameNumber);  // a new size each frame
    frame.Add(missingText);
    frame.Add(Bar({0, 0}));
    Draw(frame);
  }
  ASSERT_EQ(_errors.size(), 2u) << ::testing::PrintToString(_errors);
  EXPECT_NE(_errors[0].find("sprite sheet 'lost'"), std::string::npos) << _errors[0];
  EXPECT_NE(_errors[0].find("lost/bar"), std::string::npos) << _errors[0];
  EXPECT_NE(_errors[0].find("no-such-sheet.png"), std::string::npos) << _errors[0];
  EXPECT_NE(_errors[1].find("font 'ghost'"), std::string::npos) << _errors[1];
  EXPECT_NE(_errors[1].find("no-such-font.ttf"), std::string::npos) << _errors[1];
  EXPECT_TRUE(Near(PixelAtWorld({-3.5f, 0.5f}), Blue));
  EXPECT_TRUE(Near(PixelAtWorld({0.5f, 0.5f}), Red));
}

TEST_F(SdlRenderDeviceTest, GlyphsAreRenderedOnceAFontSizeAndTheSizesKeptAreBounded) {
  Open(320, 180);
  DrawList first;
  first.Add(Text("Score", {0, 0, 300, 60}, TextAlign::Left, &_font));
  _device->Present(first);
  const std::size_t bytes = _device->TextureBytes();
  // A counter that changes every frame reuses the glyphs it has: no texture a number.
  for (int i = 0; i < 2000; ++i) {
    DrawList frame;
    frame.Add(Text(std::to_string(i), {0, 0, 300, 60}, TextAlign::Left, &_font));
    _device->Present(frame);
  }
  EXPECT_EQ(_device->CachedFontSizes(), 1u);
  EXPECT_LE(_device->TextureBytes(), bytes * 4) << "the digits' glyphs are all there is to add";
  // A label growing smoothly asks for a new size every frame: the oldest sizes go.
  for (int i = 0; i < 200; ++i) {
    DrawList frame;
    DrawItem growing = Text("Wave", {0, 0, 300, 60}, TextAlign::Left, &_font);
    growing.fontPixels = 10.0f + static_cast<float>(i) * 0.5f;
    frame.Add(growing);
    _device->Present(frame);
    ASSERT_LE(_device->CachedFontSizes(), SdlRenderDevice::MaxFontSizes);
  }
  EXPECT_TRUE(_errors.empty()) << ::testing::PrintToString(_errors);
}

TEST_F(SdlRenderDeviceTest, TheSizesTriedForALineTooWideAndASizeNoLongerDrawnAreLetGo) {
  Open(1280, 720);
  DrawList wide;
  wide.Add(Text("ENDLESS : 1000", {500, 200, 160, 80}, TextAlign::Centre, &_font));
  Draw(wide);
  ASSERT_GT(_device->CachedFontSizes(), 1u) << "the line was meant to need smaller sizes than asked";
  const std::size_t tried = _device->TextureBytes();
  const Box drawn = Find({255, 255, 0}, {0, 100, 1280, 300});
  for (std::uint64_t i = 0; i <= SdlRenderDevice::IdleFontFrames; ++i) _device->Present(wide);
  // The line stays as it was drawn, from the one size it fitted at.
  EXPECT_EQ(_device->CachedFontSizes(), 1u);
  EXPECT_LT(_device->TextureBytes(), tried);
  Draw(wide);
  const Box again = Find({255, 255, 0}, {0, 100, 1280, 300});
  EXPECT_EQ(again.left, drawn.left);
  EXPECT_EQ(again.right, drawn.right);
  // A closed screen's text: nothing is drawn at its size any more.
  for (std::uint64_t i = 0; i <= SdlRenderDevice::IdleFontFrames; ++i) _device->Present(DrawList());
  EXPECT_EQ(_device->CachedFontSizes(), 0u);
  EXPECT_TRUE(_errors.empty()) << ::testing::PrintToString(_errors);
}

TEST_F(SdlRenderDeviceTest, SavePngNamesAFileItCannotWrite) {
  Open(64, 36);
  DrawList frame;
  _device->Present(frame);
  const fs::path file = _dir / "no-such-folder" / "shot.png";
  const std::string error = _device->SavePng(file);
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(SdlRenderDeviceTest, AFrameCountsItsDrawCallsAndTextureSwitches) {
  Open(200, 100);
  DrawList frame;
  const auto sprite = [&](float x) {
    DrawItem item;
    item.sprite = &_sprite;
    item.position = {x, 0};
    return item;
  };
  frame.Add(sprite(-2));
  frame.Add(sprite(0));  // the same sheet: no switch
  DrawItem text;
  text.kind = DrawItem::Kind::ScreenText;
  text.text = "42";
  text.font = &_font;
  text.rect = {10, 10, 100, 40};
  frame.Add(text);
  frame.Add(sprite(2));  // the world goes under the interface: drawn before the text
  Draw(frame);
  // The three sprites of one sheet are one call, the text another.
  EXPECT_EQ(_device->LastFrameCost().drawCalls, 2);
  EXPECT_EQ(_device->LastFrameCost().textureSwitches, 2);  // to the sheet, to the text
  _device->SetBatching(false);
  Draw(frame);
  EXPECT_EQ(_device->LastFrameCost().drawCalls, 4);
  EXPECT_EQ(_device->LastFrameCost().textureSwitches, 2);
  _device->SetBatching(true);
  EXPECT_GT(_device->TextureBytes(), 40u * 20 * 4 - 1);  // the sheet, and the line of text
  EXPECT_FALSE(_device->StillShows(frame));              // off-screen there is no picture to keep
}

}  // namespace
}  // namespace tw
