#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/asset_library.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "game/game_types.h"
#include "support/engine_fixture.h"
#include "support/stub_assets.h"

namespace tw::game {

// The front end's tests write small scenes into a fresh data folder, load them as the game does
// and tick them with a pointer of their own.
class FrontendSceneTest : public tw::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameTypes();
    for (const char* id : {"front/level0", "front/level1", "front/level2", "front/pause0", "front/pause1", "front/pause2"}) {
      tw::testing::AddSprite(id, 10, 10);
    }
    _input.pointerScreen = {640, 360};  // the middle of the default 1280 x 720 screen
  }

  // The entities are written as they stand in the file's "entities" array.
  void WriteScene(const std::string& name, const std::string& entities) {
    Write("scenes/" + name + ".json", R"({"entities": [)" + entities + "]}");
  }

  // One tick of `realSeconds`, the pointer held down or not.
  void Step(double realSeconds = 0.02, bool held = false) {
    _input.pointerHeld = held;
    _scene->Tick(realSeconds);
  }

  static const Sprite* Picture(std::string_view id) { return AssetLibrary<Sprite>::Find(id); }
};

}  // namespace tw::game
