// Batched quads: their corners, and that a batch draws what the same sprites drawn one SDL copy
// at a time draw.
#define SDL_MAIN_HANDLED
#include "engine/platform/sdl/sdl_sprite_batch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tw {
namespace {

TEST(SpriteBatchCorners, TurnMirrorAndCutAsACopyWould) {
  const SDL_Color tint{10, 20, 30, 40};
  struct Case {
    const char* name;
    QuadPlacement placement;
    SDL_FPoint corners[4];  // top-left, top-right, bottom-right, bottom-left of the unturned target
    SDL_FPoint uv[4];
  };
  const SDL_Rect source{10, 20, 30, 40};  // in a 100 x 80 texture
  const float u0 = 0.1f, u1 = 0.4f, v0 = 0.25f, v1 = 0.75f;
  const Case cases[] = {
      {"upright",
       {{5, 6, 30, 40}, 0, {0, 0}, false, false},
       {{5, 6}, {35, 6}, {35, 46}, {5, 46}},
       {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}},
      // Clockwise on the screen, y down: the top edge now runs down from the pivot.
      {"turned 90 about its top-left",
       {{5, 6, 30, 40}, 90, {0, 0}, false, false},
       {{5, 6}, {5, 36}, {-35, 36}, {-35, 6}},
       {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}},
      {"turned 180 about its centre",
       {{0, 0, 30, 40}, 180, {15, 20}, false, false},
       {{30, 40}, {0, 40}, {0, 0}, {30, 0}},
       {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}},
      {"mirrored across",
       {{5, 6, 30, 40}, 0, {0, 0}, true, false},
       {{5, 6}, {35, 6}, {35, 46}, {5, 46}},
       {{u1, v0}, {u0, v0}, {u0, v1}, {u1, v1}}},
      {"mirrored up and down",
       {{5, 6, 30, 40}, 0, {0, 0}, false, true},
       {{5, 6}, {35, 6}, {35, 46}, {5, 46}},
       {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quad quad = QuadCorners(c.placement, source, 100, 80, tint);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(quad[i].position.x, c.corners[i].x, 1e-3) << "corner " << i;
      EXPECT_NEAR(quad[i].position.y, c.corners[i].y, 1e-3) << "corner " << i;
      EXPECT_NEAR(quad[i].tex_coord.x, c.uv[i].x, 1e-6) << "corner " << i;
      EXPECT_NEAR(quad[i].tex_coord.y, c.uv[i].y, 1e-6) << "corner " << i;
      EXPECT_EQ(quad[i].color.a, 40);
    }
  }
}

TEST(SpriteBatchCorners, TexelEdgesSurviveTruncationBackToPixels) {
  // SDL's software renderer turns an upright quad's texture coordinates back into a source
  // rectangle by truncation: a coordinate a hair short would lose a column of the sprite.
  for (int size : {1, 3, 7, 100, 333, 1000, 1366, 2048, 2076}) {
    for (int pixel = 0; pixel <= size; ++pixel) {
      const float u = TexelEdge(pixel, size);
      ASSERT_EQ(static_cast<int>(u * static_cast<float>(size)), pixel) << pixel << " of " << size;
      ASSERT_NEAR(u, static_cast<double>(pixel) / size, 1e-6);
    }
  }
}

// The fixture: a 40 x 20 picture, red, green, blue and white quarters, half of it half opaque.
class SpriteBatchPixels : public testing::Test {
 protected:
  static constexpr int Width = 200, Height = 120;

  void SetUp() override {
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    const SDL_Rect quarters[4] = {{0, 0, 20, 10}, {20, 0, 20, 10}, {0, 10, 20, 10}, {20, 10, 20, 10}};
    const Uint32 colours[4] = {SDL_MapRGBA(picture->format, 255, 0, 0, 255), SDL_MapRGBA(picture->format, 0, 255, 0, 255),
                               SDL_MapRGBA(picture->format, 0, 0, 255, 128),
                               SDL_MapRGBA(picture->format, 255, 255, 255, 128)};
    for (int i = 0; i < 4; ++i) SDL_FillRect(picture, &quarters[i], colours[i]);
    for (Target& target : _targets) {
      target.surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
      target.renderer = SDL_CreateSoftwareRenderer(target.surface);
      ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
      SDL_SetRenderDrawBlendMode(target.renderer, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(target.renderer, 20, 40, 60, 255);
      SDL_RenderClear(target.renderer);
      target.texture = SDL_CreateTextureFromSurface(target.renderer, picture);
      SDL_SetTextureBlendMode(target.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(picture);
  }

  void TearDown() override {
    for (Target& target : _targets) {
      if (target.texture) SDL_DestroyTexture(target.texture);
      if (target.renderer) SDL_DestroyRenderer(target.renderer);
      if (target.surface) SDL_FreeSurface(target.surface);
    }
    SDL_Quit();
  }

  struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
  };
  Target _targets[2];  // one copy at a time, batched
};

TEST_F(SpriteBatchPixels, ABatchDrawsWhatOneCopyAtATimeDraws) {
  struct Sprite {
    QuadPlacement placement;
    SDL_Rect source;
    SDL_Color color;
    bool plain = false;  // a plain rectangle of its colour between the sprites
  };
  const SDL_Rect whole{0, 0, 40, 20};
  const std::vector<Sprite> sprites = {
      {{{10, 10, 40, 20}, 0, {0, 0}, false, false}, whole, {255, 255, 255, 255}},
      {{{60, 10, 40, 20}, 0, {0, 0}, true, false}, whole, {255, 128, 255, 255}},
      {{{110, 10, 40, 20}, 0, {0, 0}, true, true}, whole, {255, 255, 255, 128}},
      {{{150, 5, 30, 30}, 0, {0, 0}, false, false}, {0, 0, 20, 10}, {255, 255, 255, 255}},  // a corner, stretched
      {{{20, 50, 60, 30}, 0, {0, 0}, false, false}, whole, {255, 255, 255, 255}},
      {{{30, 60, 40, 20}, 0, {0, 0}, false, false}, {0, 0, 0, 0}, {200, 200, 0, 160}, true},
      {{{40, 55, 40, 20}, 90, {20, 10}, false, false}, whole, {128, 255, 255, 200}},  // over the rectangle
      {{{110, 60, 40, 20}, 30, {0, 0}, true, false}, whole, {255, 255, 255, 255}},
      {{{150, 70, 40, 20}, -135, {20, 10}, false, true}, whole, {255, 255, 128, 192}},
  };
  // One at a time, as the renderer used to draw them.
  Target& single = _targets[0];
  for (const Sprite& s : sprites) {
    const SDL_FRect& t = s.placement.target;
    if (s.plain) {
      SDL_SetRenderDrawColor(single.renderer, s.color.r, s.color.g, s.color.b, s.color.a);
      SDL_RenderFillRectF(single.renderer, &t);
      continue;
    }
    SDL_SetTextureColorMod(single.texture, s.color.r, s.color.g, s.color.b);
    SDL_SetTextureAlphaMod(single.texture, s.color.a);
    const int flip = (s.placement.flipX ? SDL_FLIP_HORIZONTAL : 0) | (s.placement.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(single.renderer, single.texture, &s.source, &t, s.placement.degrees, &s.placement.pivot,
                      static_cast<SDL_RendererFlip>(flip));
  }
  SDL_RenderPresent(single.renderer);

  Target& batched = _targets[1];
  SpriteBatch batch(batched.renderer);
  for (const Sprite& s : sprites) {
    SDL_Texture* texture = s.plain ? nullptr : batched.texture;
    batch.Add(texture, SDL_BLENDMODE_BLEND, QuadCorners(s.placement, s.source, s.plain ? 0 : 40, s.plain ? 0 : 20, s.color));
  }
  batch.Flush();
  SDL_RenderPresent(batched.renderer);
  // Runs of the same texture are one call each: sprites, the rectangle, sprites.
  EXPECT_EQ(batch.DrawCalls(), 3);
  EXPECT_EQ(batch.TextureSwitches(), 2);

  // Upright sprites come out the same to the pixel; turned ones may differ along their edges,
  // where the two ways of turning a picture cover edge pixels differently.
  int differing = 0, worst = 0;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      Uint8 a[4], b[4];
      const auto at = [&](SDL_Surface* s) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
      };
      SDL_GetRGBA(at(single.surface), single.surface->format, &a[0], &a[1], &a[2], &a[3]);
      SDL_GetRGBA(at(batched.surface), batched.surface->format, &b[0], &b[1], &b[2], &b[3]);
      int difference = 0;
      for (int i = 0; i < 3; ++i) difference = std::max(difference, std::abs(a[i] - b[i]));
      if (difference > 8) {
        ++differing;
        EXPECT_GE(y, 40) << "upright sprites differ at " << x << "," << y << " by " << difference;
      }
      worst = std::max(worst, difference);
    }
  }
  // About 1 % here; a turn the wrong way or a lost mirror shows in several times that.
  EXPECT_LT(differing, Width * Height / 60) << "worst difference " << worst;
}

}  // namespace
}  // namespace tw
