// Which sheet pages a scene can draw: followed through the templates it can copy and the
// animation sets it plays, and told to the device once a scene, before its first frame.
#include "engine/render/sheet_use.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_set.h"
#include "engine/core/application.h"
#include "engine/core/asset_library.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "support/engine_fixture.h"
#include "support/probe_behaviour.h"

namespace tw {
namespace {

using testing::Probe;

// Records what it is told and draws nothing.
class ToldDevice final : public RenderDevice {
 public:
  void Present(const DrawList&) override { ++frames; }
  void UseSheets(const std::vector<const SpriteSheet*>& sheets) override {
    std::vector<std::string> ids;
    for (const SpriteSheet* sheet : sheets) ids.push_back(sheet->id);
    told.push_back({frames, ids});
  }
  std::string SavePng(const std::filesystem::path&) override { return {}; }

  struct Told {
    int framesBefore;
    std::vector<std::string> sheets;
  };
  std::vector<Told> told;
  int frames = 0;
};

class SheetUseTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::Add<Probe>();
    for (const char* id : {"reef", "shoal", "swim", "cave", "spare", "guide"}) {
      auto sheet = std::make_unique<SpriteSheet>();
      sheet->id = id;
      sheet->image = std::string(id) + ".png";
      const SpriteSheet* added = AssetLibrary<SpriteSheet>::Add(id, std::move(sheet));
      auto sprite = std::make_unique<Sprite>();
      sprite->id = std::string(id) + "/one";
      sprite->sheet = added;
      const std::string spriteId = sprite->id;
      AssetLibrary<Sprite>::Add(spriteId, std::move(sprite));
    }
    // A set whose only sprite is in its second state: every state's frames count.
    auto set = std::make_unique<AnimationSet>();
    set->id = "swimming";
    set->states.resize(2);
    set->states[0].name = "Idle";
    set->states[1].name = "Swim";
    AnimationTrack track;
    track.keys.push_back(AnimationKey{0, {}, AssetLibrary<Sprite>::Find("swim/one")});
    set->states[1].clip.tracks.push_back(track);
    AssetLibrary<AnimationSet>::Add("swimming", std::move(set));

    // Fish -> School -> Fish: a loop of templates, each reached once.
    Write("templates/Fish.json",
          R"({"name": "Fish", "behaviours": [{"type": "Probe", "_picture": "shoal/one", "_spawn": "School"}],
      "children": [{"name": "Body", "behaviours": [{"type": "Animator", "_controller": "swimming"}]}]})");
    Write("templates/School.json", R"({"name": "School", "behaviours": [{"type": "Probe", "_spawn": "Fish"}]})");
    WriteScene("Reef", nlohmann::json::parse(R"([
      {"name": "Spawner", "behaviours": [{"type": "Probe", "_picture": "reef/one", "_spawn": "Fish"}],
       "children": [{"name": "Later", "active": false, "behaviours": [{"type": "Probe", "_picture": "cave/one"}]}]}])"));
    // A seldom-open screen: its own picture, and one the scene shows anyway.
    WriteScene("Harbour", nlohmann::json::parse(R"([
      {"name": "Quay", "behaviours": [{"type": "Probe", "_picture": "reef/one"}]},
      {"name": "Guide", "active": false, "behaviours": [{"type": "SheetsWhileShown"}],
       "children": [{"name": "Page", "behaviours": [{"type": "Probe", "_picture": "guide/one"}]},
                    {"name": "Edge", "behaviours": [{"type": "Probe", "_picture": "reef/one"}]}]}])"));
    WriteScene("Shore",
               nlohmann::json::parse(R"([{"name": "Sign", "behaviours": [{"type": "Probe", "_picture": "spare/one"}]}])"));
  }

  static std::vector<std::string> Ids(const std::vector<const SpriteSheet*>& sheets) {
    std::vector<std::string> ids;
    for (const SpriteSheet* sheet : sheets) ids.push_back(sheet->id);
    return ids;
  }
};

TEST_F(SheetUseTest, AScenesSheetsFollowItsTemplatesAnimationsAndInactiveEntitiesEachOnce) {
  std::vector<std::string> errors;
  const Template* reef = Data().SceneTemplate("Reef", errors);
  ASSERT_TRUE(reef) << LogText();
  // By id, each once; "spare" is named by nothing the reef can show.
  EXPECT_EQ(Ids(SheetUse::Of({reef->Root()})), (std::vector<std::string>{"cave", "reef", "shoal", "swim"}));
  // The live scene can draw the same.
  EXPECT_EQ(Ids(SheetUse::OfScene(Load("Reef"))), (std::vector<std::string>{"cave", "reef", "shoal", "swim"}));
}

TEST_F(SheetUseTest, TheDeviceIsToldOnceAScenePersistentEntitiesIncludedBeforeItsFirstFrame) {
  ToldDevice device;
  RenderSystem::SetDevice(&device);
  Scene& scene = Load("Reef");
  scene.System<RenderSystem>();
  scene.Tick(0.02);
  scene.Tick(0.02);
  ASSERT_EQ(device.told.size(), 1u);
  EXPECT_EQ(device.told[0].framesBefore, 0);
  EXPECT_EQ(device.told[0].sheets, (std::vector<std::string>{"cave", "reef", "shoal", "swim"}));

  // The spawner stays across the load, so its sheets stay wanted.
  Find("Spawner").MarkPersistent();
  ASSERT_TRUE(Application::LoadScene("Shore"));
  scene.Tick(0.02);
  ASSERT_EQ(device.told.size(), 2u);
  EXPECT_EQ(device.told[1].framesBefore, 2);
  EXPECT_EQ(device.told[1].sheets, (std::vector<std::string>{"cave", "reef", "shoal", "spare", "swim"}));
  RenderSystem::SetDevice(nullptr);
}

TEST_F(SheetUseTest, AHiddenSeldomOpenScreensSheetsAreNamedOnlyWhileItIsShown) {
  std::vector<std::string> errors;
  const Template* harbour = Data().SceneTemplate("Harbour", errors);
  ASSERT_TRUE(harbour) << LogText();
  // As the data reads (what a start decodes ahead) and live alike.
  EXPECT_EQ(Ids(SheetUse::Of({harbour->Root()})), (std::vector<std::string>{"reef"}));

  ToldDevice device;
  RenderSystem::SetDevice(&device);
  Scene& scene = Load("Harbour");
  scene.System<RenderSystem>();
  scene.Tick(0.02);
  Find("Guide").SetActive(true);
  scene.Tick(0.02);
  scene.Tick(0.02);  // nothing changed: not told again
  Find("Guide").SetActive(false);
  scene.Tick(0.02);
  ASSERT_EQ(device.told.size(), 3u);
  EXPECT_EQ(device.told[0].sheets, (std::vector<std::string>{"reef"}));
  EXPECT_EQ(device.told[1].framesBefore, 1);
  EXPECT_EQ(device.told[1].sheets, (std::vector<std::string>{"guide", "reef"}));
  EXPECT_EQ(device.told[2].framesBefore, 3);
  EXPECT_EQ(device.told[2].sheets, (std::vector<std::string>{"reef"}));
  RenderSystem::SetDevice(nullptr);
}

}  // namespace
}  // namespace tw
