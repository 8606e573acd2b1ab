// What the render system hands the device: an idle screen is not drawn again.
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/engine_types.h"
#include "engine/render/render_device.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

// Keeps the last frame it drew, as a window keeps its picture; `spoilt` stands for a window the
// window manager has drawn over.
class PictureDevice final : public RenderDevice {
 public:
  void Present(const DrawList& frame) override {
    ++presents;
    _shown = frame;
    spoilt = false;
  }
  bool StillShows(const DrawList& frame) const override { return presents > 0 && !spoilt && SameFrame(frame, _shown); }
  std::string SavePng(const std::filesystem::path&) override { return {}; }

  int presents = 0;
  bool spoilt = false;

 private:
  DrawList _shown;
};

class RenderSystemTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RenderSystem::SetDevice(&_device);
    LiveScene().System<RenderSystem>();
    _sheet = SpriteSheet{"s", "s.png", 64, 64};
    _sprite.id = "s/fish";
    _sprite.sheet = &_sheet;
    _sprite.width = _sprite.height = 32;
    _fish = _scene->CreateEntity("Fish");
    _renderer = _fish->AddBehaviour<SpriteRenderer>();
    _renderer->SetSprite(&_sprite);
  }
  PictureDevice _device;
  SpriteSheet _sheet;
  Sprite _sprite;
  Entity* _fish = nullptr;
  SpriteRenderer* _renderer = nullptr;
};

TEST_F(RenderSystemTest, AFrameThatLooksAsTheLastIsNotDrawnAgainAndAnyChangeIsDrawn) {
  _scene->Tick(0.02);
  ASSERT_EQ(_device.presents, 1);
  for (int i = 0; i < 5; ++i) _scene->Tick(0.02);  // nothing moves: a paused level, a still menu
  EXPECT_EQ(_device.presents, 1);
  EXPECT_EQ(RenderSystem::FramesSkipped(), 5u);

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  Sprite other = _sprite;
  const Change changes[] = {
      {"moved",
       [&] {
         _fish->SetLocalPosition({0.5f, 0, 0});
       }},
      {"turned", [&] { _fish->SetLocalRotation(30); }},
      {"tinted",
       [&] {
         _renderer->SetColor(Color{1, 0, 0, 1});
       }},
      {"another sprite", [&] { _renderer->SetSprite(&other); }},
      {"hidden", [&] { _fish->SetActive(false); }},
  };
  int expected = 1;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    _scene->Tick(0.02);
    EXPECT_EQ(_device.presents, ++expected);
    _scene->Tick(0.02);
    EXPECT_EQ(_device.presents, expected);
  }
  // The picture itself was lost (uncovered, resized): drawn again though nothing changed.
  _device.spoilt = true;
  _scene->Tick(0.02);
  EXPECT_EQ(_device.presents, expected + 1);
}

}  // namespace
}  // namespace tw
