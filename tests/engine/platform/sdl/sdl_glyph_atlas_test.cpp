// The glyph atlas against SDL_ttf's own rendering of whole lines: the same box and the same
// pixels, kerning and ligatures included, and a texture that grows without losing a glyph.
#define SDL_MAIN_HANDLED
#include "engine/platform/sdl/sdl_glyph_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/sdl/sdl_sprite_batch.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class GlyphAtlasTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  }
  void TearDown() override {
    TTF_Quit();
    SDL_Quit();
  }

  // The line's coverage as drawn: white on black, read back from a software renderer.
  struct Picture {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Picture(int width, int height) {
      surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
      renderer = SDL_CreateSoftwareRenderer(surface);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
    }
    ~Picture() {
      SDL_DestroyRenderer(renderer);
      SDL_FreeSurface(surface);
    }
    int Grey(int x, int y) const {
      const Uint32 pixel =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
      return static_cast<int>(pixel & 0xff);
    }
  };

  static fs::path Font(const char* name) { return fs::path(TIDEWATCH_ASSET_DIR) / "fonts" / name; }
};

TEST_F(GlyphAtlasTest, LinesComeOutAsSdlTtfRendersThem) {
  // Kerned pairs (AV, Te, Wa, LT, y.), ligatures (fi, fl, ffi), figures, accents and symbols.
  const char* texts[] = {"Tidewatch",  "WAVE : 2/3", "AVATAR Tofu, Wary LTy.", "fish fly off ffi", "9994990", "10/10",
                         "Åbø €5 → ©", "  spaced  "};
  struct Size {
    const char* font;
    int pixels;
  };
  const Size sizes[] = {{"sans.ttf", 13}, {"sans.ttf", 24}, {"sans-bold.ttf", 40}, {"sans-bold.ttf", 97}};
  for (const Size& size : sizes) {
    std::string error;
    TTF_Font* font = TTF_OpenFont(Font(size.font).c_str(), size.pixels);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(size.font) + " " + std::to_string(size.pixels) + " '" + text + "'");
      SDL_Surface* reference = TTF_RenderUTF8_Blended(font, text, {255, 255, 255, 255});
      ASSERT_NE(reference, nullptr) << TTF_GetError();

      // The atlas lives on one renderer: draw both there.
      Picture expected(reference->w + 8, reference->h + 8), seen(reference->w + 8, reference->h + 8);
      std::unique_ptr<GlyphAtlas> own = GlyphAtlas::Open(seen.renderer, Font(size.font).string(), size.pixels, error);
      ASSERT_TRUE(own) << error;
      const GlyphAtlas::Line line = own->Layout(text, error);
      EXPECT_EQ(error, "");
      EXPECT_EQ(line.width, reference->w);
      EXPECT_EQ(line.height, reference->h);
      SDL_Texture* whole = SDL_CreateTextureFromSurface(expected.renderer, reference);
      SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
      const SDL_Rect at{4, 4, reference->w, reference->h};
      SDL_RenderCopy(expected.renderer, whole, nullptr, &at);
      SDL_DestroyTexture(whole);
      SpriteBatch batch(seen.renderer);
      for (const GlyphAtlas::PlacedGlyph& glyph : line.glyphs) {
        QuadPlacement placement;
        placement.target = {4.0f + glyph.at.x, 4.0f + glyph.at.y, static_cast<float>(glyph.source.w),
                            static_cast<float>(glyph.source.h)};
        batch.Add(own->Texture(), SDL_BLENDMODE_BLEND, placement, glyph.source, {255, 255, 255, 255});
      }
      batch.Flush();
      EXPECT_LE(batch.DrawCalls(), 1);
      SDL_FreeSurface(reference);

      // Where two glyphs overlap SDL_ttf keeps the stronger coverage and a batch blends them:
      // a few pixels may differ a little, none by much.
      int differing = 0, worst = 0;
      for (int y = 0; y < expected.surface->h; ++y) {
        for (int x = 0; x < expected.surface->w; ++x) {
          const int difference = std::abs(expected.Grey(x, y) - seen.Grey(x, y));
          if (difference > 2) ++differing;
          worst = std::max(worst, difference);
        }
      }
      EXPECT_LE(differing, 16) << "worst " << worst;
      EXPECT_LE(worst, 64);
    }
    TTF_CloseFont(font);
  }
}

TEST_F(GlyphAtlasTest, AGrowingTextureKeepsEveryGlyphAndMeasuresItsBytes) {
  Picture picture(4, 4);
  std::string error;
  auto atlas = GlyphAtlas::Open(picture.renderer, Font("sans.ttf").string(), 90, error);
  ASSERT_TRUE(atlas) << error;
  atlas->Layout("a", error);
  ASSERT_NE(atlas->Texture(), nullptr);
  const int firstArea = atlas->TextureWidth() * atlas->TextureHeight();
  // Enough large glyphs to outgrow the first texture several times over.
  std::string all;
  for (char c = '!'; c <= '~'; ++c) all += c;
  const GlyphAtlas::Line line = atlas->Layout(all, error);  // a copy: the next Layout may move it
  EXPECT_EQ(error, "");
  EXPECT_GT(atlas->TextureWidth() * atlas->TextureHeight(), firstArea);
  EXPECT_EQ(atlas->TextureBytes(), static_cast<std::size_t>(atlas->TextureWidth()) * atlas->TextureHeight() * 4);
  ASSERT_EQ(line.glyphs.size(), all.size());
  // No two glyphs share texture pixels, and every one lies inside the texture.
  for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
    const SDL_Rect& a = line.glyphs[i].source;
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    EXPECT_LE(a.x + a.w, atlas->TextureWidth());
    EXPECT_LE(a.y + a.h, atlas->TextureHeight());
    for (std::size_t j = 0; j < i; ++j) {
      const SDL_Rect& b = line.glyphs[j].source;
      EXPECT_FALSE(SDL_HasIntersection(&a, &b)) << "glyphs " << i << " and " << j;
    }
  }
  // Drawing the same text again renders nothing new; a line kept from before the texture grew
  // points at where its glyph sits now.
  const std::size_t glyphs = atlas->GlyphCount();
  atlas->Layout(all, error);
  EXPECT_EQ(atlas->GlyphCount(), glyphs);
  const GlyphAtlas::Line& again = atlas->Layout("a", error);
  ASSERT_EQ(again.glyphs.size(), 1u);
  const SDL_Rect& now = line.glyphs['a' - '!'].source;
  EXPECT_TRUE(SDL_RectEquals(&again.glyphs[0].source, &now));
  // The lines kept are bounded too.
  for (int i = 0; i < 2000; ++i) atlas->Layout(std::to_string(i), error);
  EXPECT_LE(atlas->KeptLines(), GlyphAtlas::MaxKeptLines);
  atlas->ReleaseOutgrown();
}

TEST_F(GlyphAtlasTest, AFileThatIsNoFontIsRefusedWithAReason) {
  Picture picture(4, 4);
  const fs::path bogus = fs::temp_directory_path() / "tidewatch-not-a-font.ttf";
  {
    std::FILE* file = std::fopen(bogus.c_str(), "wb");
    std::fputs("not a font", file);
    std::fclose(file);
  }
  for (const fs::path& file : {bogus, fs::path("/no/such/font.ttf")}) {
    std::string error;
    EXPECT_EQ(GlyphAtlas::Open(picture.renderer, file.string(), 20, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  fs::remove(bogus);
}

}  // namespace
}  // namespace tw
