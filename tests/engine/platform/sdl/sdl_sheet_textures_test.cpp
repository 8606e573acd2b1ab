// Sheet pages as textures: a scene's pages arriving over its first frames and the others let go,
// pages decoded on other threads, and what a page that will not load costs.
#define SDL_MAIN_HANDLED
#include "engine/platform/sdl/sdl_sheet_textures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_page_decoder.h"
#include "engine/render/sprite.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class SdlSheetTexturesTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    _renderer = SDL_CreateSoftwareRenderer(_target);
    ASSERT_TRUE(_renderer) << SDL_GetError();
    _pages.reserve(4);
    Page("reef", 40, 20);
    Page("shoal", 10, 10);
    Page("cave", 8, 4);
    _pages.push_back(SpriteSheet{"lost", _dir / "lost.png", 8, 8});  // never written
  }
  void TearDown() override {
    _textures.reset();
    SDL_DestroyRenderer(_renderer);
    SDL_FreeSurface(_target);
    EngineTest::TearDown();
  }

  void Page(const std::string& id, int width, int height) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 0, 128, 255, 255));
    const fs::path file = _dir / (id + ".png");
    ASSERT_EQ(IMG_SavePNG(image, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(image);
    _pages.push_back(SpriteSheet{id, file, width, height});
  }
  // The frames after a Use, until every page named has arrived.
  void UploadAll() {
    for (int frame = 0; frame < 10000 && _textures->Arriving() > 0; ++frame) {
      _textures->UploadSome(SIZE_MAX);
      if (_textures->Arriving() > 0) SDL_Delay(1);  // still decoding
    }
    ASSERT_EQ(_textures->Arriving(), 0u);
  }
  std::string File(int page) const { return _pages[static_cast<std::size_t>(page)].image.string(); }
  const SpriteSheet* Sheet(int page) const { return &_pages[static_cast<std::size_t>(page)]; }

  SDL_Surface* _target = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::vector<SpriteSheet> _pages;  // reef, shoal, cave, lost
  std::unique_ptr<SdlSheetTextures> _textures;
};

TEST_F(SdlSheetTexturesTest, AScenesPagesArriveAFramesShareAtATimeAndOneDrawnEarlierLoadsAtOnce) {
  _textures = std::make_unique<SdlSheetTextures>(_renderer);
  _textures->Use({Sheet(0), Sheet(1)});
  EXPECT_EQ(_textures->Files(), (std::vector<std::string>{File(0), File(1)}));
  EXPECT_EQ(_textures->Bytes(), 0u);  // nothing uploaded before the first frame asks

  // Five of the reef's twenty rows a frame, once decoded: it is there to draw only once its last
  // band is in.
  auto decoded = std::make_unique<SdlPageDecoder>(std::vector<std::string>{File(0)});
  while (!decoded->Ready(File(0))) SDL_Delay(1);
  _textures->DecodeAhead(std::move(decoded));
  _textures->Use({Sheet(0)});
  for (int frame = 0; frame < 3; ++frame) _textures->UploadSome(5 * 40 * 4);
  EXPECT_EQ(_textures->Arriving(), 1u);
  EXPECT_EQ(_textures->Bytes(), 0u);
  _textures->UploadSome(5 * 40 * 4);
  EXPECT_EQ(_textures->Arriving(), 0u);
  EXPECT_EQ(_textures->Bytes(), 40u * 20 * 4);

  // Drawn before it arrived: loaded on demand, whole.
  _textures->Use({Sheet(0), Sheet(1)});
  ASSERT_EQ(_textures->Arriving(), 1u);
  SDL_Texture* shoal = _textures->Get(*Sheet(1), "shoal/fish");
  ASSERT_NE(shoal, nullptr);
  EXPECT_EQ(_textures->Arriving(), 0u);
  EXPECT_EQ(_textures->Bytes(), (40u * 20 + 10 * 10) * 4);
  ASSERT_NE(_textures->Get(*Sheet(2), "cave/rock"), nullptr);  // not named: loaded on demand
  EXPECT_EQ(_textures->Files().size(), 3u);

  // The next scene keeps the shoal (the same texture, not loaded again) and lets the rest go.
  _textures->Use({Sheet(1)});
  EXPECT_EQ(_textures->Files(), (std::vector<std::string>{File(1)}));
  EXPECT_EQ(_textures->Get(*Sheet(1), "shoal/fish"), shoal);
  EXPECT_EQ(_textures->Bytes(), 10u * 10 * 4);
  EXPECT_TRUE(_errors.empty()) << LogText();
}

TEST_F(SdlSheetTexturesTest, APageThatWillNotLoadIsLoggedOnceWhetherNamedForASceneOrDrawn) {
  _textures = std::make_unique<SdlSheetTextures>(_renderer);
  _textures->Use({Sheet(3), Sheet(0)});
  UploadAll();
  ASSERT_EQ(_errors.size(), 1u) << LogText();
  EXPECT_NE(_errors[0].find("sprite sheet 'lost' (used by the scene)"), std::string::npos) << _errors[0];
  EXPECT_NE(_errors[0].find("lost.png"), std::string::npos) << _errors[0];
  EXPECT_NE(_textures->Get(*Sheet(0), "reef/bar"), nullptr);
  EXPECT_EQ(_textures->Get(*Sheet(3), "lost/bar"), nullptr);
  _textures->Use({Sheet(3)});
  UploadAll();
  EXPECT_EQ(_errors.size(), 1u) << LogText();
}

TEST_F(SdlSheetTexturesTest, PagesDecodedAheadAreTakenOnceAndWhatIsNotWantedIsDropped) {
  {
    SdlPageDecoder decoder({File(0), File(3), File(1)});
    std::string error;
    SDL_Surface* reef = decoder.Take(File(0), error);
    ASSERT_NE(reef, nullptr) << error;
    EXPECT_EQ(reef->w, 40);
    EXPECT_EQ(reef->h, 20);
    SDL_FreeSurface(reef);
    EXPECT_EQ(decoder.Take(File(0), error), nullptr);  // taken already
    EXPECT_EQ(decoder.Take(File(3), error), nullptr);
    EXPECT_NE(error.find("lost.png"), std::string::npos) << error;
    EXPECT_FALSE(decoder.Holds(File(2)));
  }  // the shoal, never taken, is freed with the decoder

  // Decoded before the renderer was there: the first scene's pages come from there, and what it
  // does not want goes with the next Use.
  _textures = std::make_unique<SdlSheetTextures>(_renderer);
  _textures->DecodeAhead(std::make_unique<SdlPageDecoder>(std::vector<std::string>{File(0), File(1), File(2)}));
  _textures->Use({Sheet(0), Sheet(2)});
  UploadAll();
  EXPECT_EQ(_textures->Files(), (std::vector<std::string>{File(2), File(0)}));  // by name
  EXPECT_EQ(_textures->Bytes(), (40u * 20 + 8 * 4) * 4);
  EXPECT_TRUE(_errors.empty()) << LogText();
}

}  // namespace
}  // namespace tw
