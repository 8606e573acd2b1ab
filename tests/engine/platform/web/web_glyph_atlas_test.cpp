// The browser's glyphs (stb_truetype) against the window's (SDL_ttf over FreeType) for the same
// lines: the same box, the glyphs in the same places, coverage alike up to the two rasterisers'
// antialiasing. The browser build draws text from these lines, so this is how it looks there.
#define SDL_MAIN_HANDLED
#include "engine/platform/web/web_glyph_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace tw {
namespace {

namespace fs = std::filesystem;

fs::path Font(const char* name) { return fs::path(TIDEWATCH_ASSET_DIR) / "fonts" / name; }

// A line's coverage, 0 to 255 a pixel, with a margin round it.
struct Coverage {
  int width = 0, height = 0;
  std::vector<int> values;
  Coverage(int w, int h) : width(w), height(h), values(static_cast<std::size_t>(w * h), 0) {}
  int& At(int x, int y) { return values[static_cast<std::size_t>(y * width + x)]; }
  int At(int x, int y) const { return values[static_cast<std::size_t>(y * width + x)]; }
  // Sums of coverage by column and by row: where the ink is, whatever the rasteriser's edges.
  std::vector<double> Columns() const {
    std::vector<double> sums(static_cast<std::size_t>(width), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) sums[static_cast<std::size_t>(x)] += At(x, y);
    return sums;
  }
  std::vector<double> Rows() const {
    std::vector<double> sums(static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) sums[static_cast<std::size_t>(y)] += At(x, y);
    return sums;
  }
};

// Where the ink's middle lies along a profile.
double Centre(const std::vector<double>& profile) {
  double sum = 0, weighted = 0;
  for (std::size_t i = 0; i < profile.size(); ++i) {
    sum += profile[i];
    weighted += profile[i] * static_cast<double>(i);
  }
  return sum > 0 ? weighted / sum : 0;
}

class WebGlyphAtlasTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  }
  void TearDown() override {
    TTF_Quit();
    SDL_Quit();
  }
};

constexpr int Margin = 4;

TEST_F(WebGlyphAtlasTest, LinesLookAsTheWindowDrawsThem) {
  // Kerned pairs, figures, accents and symbols, and the sizes the interface uses.
  const char* texts[] = {"Tidewatch",    "WAVE : 2/3",       "AVATAR Tofu, Wary LTy.",
                         "Encyclopedia", "fish fly off ffi", "9994990",
                         "10/10",        "Åbø €5 → ©",       "  spaced  "};
  struct Size {
    const char* font;
    int pixels;
  };
  const Size sizes[] = {{"sans.ttf", 13}, {"sans.ttf", 24}, {"sans-bold.ttf", 40}, {"sans-bold.ttf", 97}};
  for (const Size& size : sizes) {
    TTF_Font* font = TTF_OpenFont(Font(size.font).c_str(), size.pixels);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    std::string error;
    auto atlas = WebGlyphAtlas::Open(Font(size.font).string(), size.pixels, error);
    ASSERT_TRUE(atlas) << error;
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(size.font) + " " + std::to_string(size.pixels) + " '" + text + "'");
      SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, text, {255, 255, 255, 255});
      ASSERT_NE(drawn, nullptr) << TTF_GetError();
      SDL_Surface* reference = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(drawn);
      ASSERT_NE(reference, nullptr);

      const WebGlyphAtlas::Line line = atlas->Layout(text, error);
      EXPECT_EQ(error, "");
      EXPECT_EQ(line.width, reference->w);
      EXPECT_EQ(line.height, reference->h);

      Coverage expected(reference->w + 2 * Margin, reference->h + 2 * Margin), seen = expected;
      for (int y = 0; y < reference->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(reference->pixels) + y * reference->pitch);
        for (int x = 0; x < reference->w; ++x) expected.At(Margin + x, Margin + y) = static_cast<int>(row[x] >> 24);
      }
      SDL_FreeSurface(reference);
      // Drawn as the browser blends glyphs over each other.
      for (const WebGlyphAtlas::PlacedGlyph& glyph : line.glyphs) {
        for (int y = 0; y < glyph.source.h; ++y) {
          for (int x = 0; x < glyph.source.w; ++x) {
            const int tx = Margin + glyph.atX + x, ty = Margin + glyph.atY + y;
            ASSERT_TRUE(tx >= 0 && ty >= 0 && tx < seen.width && ty < seen.height) << "a glyph outside its line's box";
            const int source =
                atlas->Coverage()[static_cast<std::size_t>((glyph.source.y + y) * atlas->Width() + glyph.source.x + x)];
            int& target = seen.At(tx, ty);
            target = source + target * (255 - source) / 255;
          }
        }
      }

      // The same ink in the same place: its total within a tenth, its middle within two pixels
      // and a half each way (FreeType's hinting moves a glyph by a pixel here and there, and
      // stb_truetype does not hint), and the outlines alike.
      double inkExpected = 0, inkSeen = 0, apart = 0;
      for (std::size_t i = 0; i < expected.values.size(); ++i) {
        inkExpected += expected.values[i];
        inkSeen += seen.values[i];
        apart += std::abs(expected.values[i] - seen.values[i]);
      }
      if (inkExpected == 0) {
        EXPECT_EQ(inkSeen, 0);
        continue;
      }
      EXPECT_NEAR(inkSeen / inkExpected, 1.0, 0.1);
      EXPECT_NEAR(Centre(seen.Columns()), Centre(expected.Columns()), 2.5);
      EXPECT_NEAR(Centre(seen.Rows()), Centre(expected.Rows()), 2.5);
      EXPECT_LE(apart / inkExpected, 0.35) << "share of the ink drawn differently";
    }
    TTF_CloseFont(font);
  }
}

}  // namespace
}  // namespace tw
