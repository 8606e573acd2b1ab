// What each shipped tower kind says of itself (the encyclopedia's figures) against what it does:
// the stats a tower gives for after its upgrade are the stats it gives once upgraded.
#include <gtest/gtest.h>

#include "engine/anim/animation_data.h"
#include "engine/audio/audio_clip_catalog.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/data/data_catalog.h"
#include "engine/data/level_data.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/font_catalog.h"
#include "game/game_types.h"
#include "game/towers/tower_kind.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

class TowerStatsTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGameTypes();
    DataErrors errors;
    LoadAudioClips(TIDEWATCH_ASSET_DIR, errors);
    LoadSpriteAtlases(TIDEWATCH_ASSET_DIR, errors);
    LoadFontCatalog(TIDEWATCH_ASSET_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().Format();
  }
};

TEST_F(TowerStatsTest, AnUpgradedTowerDoesWhatItsStatsPromised) {
  DataCatalog catalog;
  catalog.AddRoot(TIDEWATCH_SHIPPED_DATA_DIR);
  LevelData data(std::move(catalog));
  UseAnimationData(data.Catalog());
  Scene live;
  for (const char* name : {"towers/HarpoonTower", "towers/HatchTower", "towers/LaserTower", "towers/TeslaTower"}) {
    SCOPED_TRACE(name);
    DataErrors errors;
    const Template* stored = data.FindTemplate(name, errors);
    ASSERT_TRUE(stored && stored->Root()) << (errors.empty() ? "" : errors.front().Format());
    const game::TowerKind* prototype = stored->Root()->GetBehaviour<game::TowerKind>();
    ASSERT_TRUE(prototype);

    Entity* copy = live.Instantiate(*stored);
    game::TowerKind* tower = copy->GetBehaviour<game::TowerKind>();
    ASSERT_TRUE(tower);
    // The template answers as a tower new on its tile does.
    EXPECT_EQ(prototype->Stats(), tower->Stats());
    const game::TowerStats promised = tower->StatsAfterUpgrade();
    EXPECT_NE(promised, tower->Stats()) << "the upgrade changes nothing the page could show";
    tower->UpgradeTower();
    EXPECT_EQ(tower->Stats(), promised);
  }
}

}  // namespace
}  // namespace tw
