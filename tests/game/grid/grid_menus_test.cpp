/*
 * Drives a level's build and sell panels by taps and direct menu calls, and checks which towers
 * are offered, what they cost and what the panels show. Each test starts with LoadLevel, which
 * wires the build panel to four tower buttons and to the templates written in SetUp, then puts the
 * wanted money on the bar. A tap on an empty tile opens the build panel and a tap on an occupied
 * one the sell panel; the bar's money and the towers held by the tiles carry the result from one
 * step to the next. The two small tower classes record the calls they get, so the tests can read
 * back how a laser pair was joined and upgraded.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_rect.h"
#include "game/grid/build_menu.h"
#include "game/grid/delete_menu.h"
#include "game/grid/grid.h"
#include "game/level/bar_panel.h"
#include "game/level/level_play_fixture.h"
#include "game/towers/tower_kind.h"

namespace tw::game::testing {
namespace {

// Stand-ins for the tower kinds still to come, as the grid sees them.
class TestLaser : public Behaviour, public TowerKind {
  TW_BEHAVIOUR(TestLaser)
 public:
  static void Describe(TypeBuilder<TestLaser>&) {}
  TowerTypes Kind() const override { return TowerTypes::LaserTower; }
  // The pair test expects startsFiring to be true only for the tower placed second, and pairGrid
  // to be the tile of the other tower, not the tower's own.
  void WhenBuilt(bool startsFiring, EntityHandle, EntityHandle pairGrid) override {
    firesFirst = startsFiring;
    _pairTile = pairGrid;
  }
  // Until WhenBuilt has run this is a default-constructed handle.
  EntityHandle PairedTile() const override { return _pairTile; }
  // Only counts, so a test can tell that one upgrade reached each tower of a pair exactly once.
  void UpgradeTower() override { ++upgrades; }
  TowerStats Stats() const override { return {}; }
  TowerStats StatsAfterUpgrade() const override { return {}; }
  bool firesFirst = false;
  int upgrades = 0;

 private:
  EntityHandle _pairTile;
};

// Overrides neither WhenBuilt nor PairedTile, so it relies on what TowerKind does for a tower that
// stands alone.
class TestTesla : public Behaviour, public TowerKind {
  TW_BEHAVIOUR(TestTesla)
 public:
  static void Describe(TypeBuilder<TestTesla>&) {}
  TowerTypes Kind() const override { return TowerTypes::TeslaTower; }
  void UpgradeTower() override { ++upgrades; }
  TowerStats Stats() const override { return {}; }
  TowerStats StatsAfterUpgrade() const override { return {}; }
  int upgrades = 0;
};

class GridMenusTest : public LevelPlayTest {
 protected:
  void SetUp() override {
    LevelPlayTest::SetUp();
    // Types and templates must both be in place before LoadLevel: the build menu's fields name the
    // templates, and the templates name these types.
    TypeRegistry::Add<TestLaser>();
    TypeRegistry::Add<TestTesla>();
    Write("templates/Laser.json", R"({"name": "Laser", "behaviours": [{"type": "TestLaser"}]})");
    Write("templates/Tesla.json", R"({"name": "Tesla", "behaviours": [{"type": "TestTesla"}]})");
    Write("templates/Plain.json", R"({"name": "Plain"})");
  }

  // Every kind offered by the level; TileLeft and TileRight have TilePartner as partner.
  void LoadLevel(int money, bool enableAll = true, json sellMenu = json::object(), json sellChildren = json::array(),
                 json buildMenu = json::object(), json buildChildren = json::array()) {
    // The level data gives 1000 whatever the test asks for, so the first tick finds enough for a
    // tower and does not start the waves by itself. The test's own amount follows at the end.
    json entities = LevelEntities({1000});
    for (json& entity : entities) {
      // The index relies on the Grid being the third behaviour of a tile in LevelEntities.
      if (entity["name"] == "TileLeft" || entity["name"] == "TileRight")
        entity["behaviours"][2]["_pairedGrid"] = {"TilePartner"};
      if (entity["name"] != "UI") continue;
      json buttons = json::array();
      // The buttons are appended before the loop below takes references to the children, since
      // growing the array may move its elements.
      for (const char* name : {"Harpoon", "Hatch", "Laser", "Tesla"}) {
        entity["children"].push_back(
            {{"name", name}, {"behaviours", {{{"type", "UIRect"}}, {{"type", "UIImage"}}, {{"type", "UIButton"}}}}});
      }
      for (json& panel : entity["children"]) {
        if (panel["name"] == "BuildPanel") {
          // The new list is built in full before it is assigned, so the panel's old first
          // behaviour is copied in behind the new UIRect. From here on the menu's fields are at
          // index 1.
          panel["behaviours"] = {{{"type", "UIRect"}, {"_inset", {40, 7}}, {"_size", {570, 480}}}, panel["behaviours"][0]};
          panel["behaviours"][1].update({{"_harpoonPrefab", "Plain"},
                                         {"_hatchPrefab", "Plain"},
                                         {"_laserPrefab", "Laser"},
                                         {"_teslaPrefab", "Tesla"},
                                         {"_enableHatchTowers", enableAll},
                                         {"_enableLaserTowers", enableAll},
                                         {"_enableTeslaTowers", enableAll},
                                         {"_harpoonTowerButton", "UI/Harpoon"},
                                         {"_hatchTowerButton", "UI/Hatch"},
                                         {"_laserTowerButton", "UI/Laser"},
                                         {"_teslaTowerButton", "UI/Tesla"},
                                         {"_lockedSprite", "ui/play"}});
          // Merged after the defaults above, so a field passed in by a test wins over the one set
          // here.
          panel["behaviours"][1].update(buildMenu);
          panel["children"] = buildChildren;
          // These go in after buildChildren has replaced the panel's children, or they would be
          // lost. They hold the lock pictures; the harpoon has no enable field here and gets none.
          for (const char* text : {"TowerText2", "TowerText3", "TowerText4"}) {
            panel["children"].push_back({{"name", text}, {"behaviours", {{{"type", "UIRect"}}, {{"type", "UIImage"}}}}});
          }
        }
        if (panel["name"] == "SellPanel") {
          // The same shift as for the build panel: the rect comes first and the menu moves to
          // index 1, where the test's fields are merged.
          panel["behaviours"] = {{{"type", "UIRect"}}, panel["behaviours"][0]};
          panel["behaviours"][1].update(sellMenu);
          panel["children"] = sellChildren;
        }
      }
    }
    Load(entities);
    Tick();
    DismissTransition();
    // Written last, after the first tick and the transition, so it replaces the 1000 from the
    // level data.
    BarPanel::SetMoney(money);
  }

  bool Interactable(const char* path) const { return BehaviourOf<UIButton>(path)->Interactable(); }
  BuildMenu* Menu() const { return BehaviourOf<BuildMenu>("UI/BuildPanel"); }
};

// A picture with a label over it, as the menus lay out their price tags, buttons and names.
json Labelled(const char* name) {
  // The label sits in a child named Text, so tests read it at the element's path followed by
  // "/Text".
  return json{
      {"name", name},
      {"behaviours", {{{"type", "UIRect"}}, {{"type", "UIImage"}}}},
      {"children", {{{"name", "Text"}, {"behaviours", {{{"type", "UIRect"}}, {{"type", "UILabel"}, {"_font", "sans"}}}}}}}};
}

// An amount of money and, for each kind, whether its button must be usable with it.
struct PriceCase {
  int money;
  bool harpoon, hatch, laser, tesla;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing case by its
// money instead of the bytes of the struct.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << "money " << c.money; }

class GridMenusPriceTest : public GridMenusTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(GridMenusPriceTest, AKindIsOfferedFromExactlyItsPrice) {
  LoadLevel(GetParam().money);
  // This is TileRight. Its partner tile is free, so the price alone decides whether the laser is
  // offered.
  TapAt({3, 0});
  ASSERT_TRUE(Shown("UI/BuildPanel"));
  EXPECT_EQ(Interactable("UI/Harpoon"), GetParam().harpoon);
  EXPECT_EQ(Interactable("UI/Hatch"), GetParam().hatch);
  EXPECT_EQ(Interactable("UI/Laser"), GetParam().laser);
  EXPECT_EQ(Interactable("UI/Tesla"), GetParam().tesla);
}

// Each price is tried one below and exactly: 60 for the harpoon, 80 for the hatch, 120 for laser
// and tesla. So 79 still buys only a harpoon, and 80 adds the hatch.
INSTANTIATE_TEST_SUITE_P(Thresholds, GridMenusPriceTest,
                         ::testing::Values(PriceCase{59, false, false, false, false},
                                           PriceCase{60, true, false, false, false},
                                           PriceCase{79, true, false, false, false}, PriceCase{80, true, true, false, false},
                                           PriceCase{119, true, true, false, false},
                                           PriceCase{120, true, true, true, true}));

TEST_F(GridMenusTest, KindsTheLevelDoesNotOfferStayLockedWhateverTheMoney) {
  LoadLevel(1000, false);
  TapAt({3, 0});
  EXPECT_TRUE(Interactable("UI/Harpoon"));
  for (const char* kind : {"UI/Hatch", "UI/Laser", "UI/Tesla"}) EXPECT_FALSE(Interactable(kind)) << kind;
  for (const char* text : {"UI/BuildPanel/TowerText2", "UI/BuildPanel/TowerText3", "UI/BuildPanel/TowerText4"}) {
    // The picture must be the one LoadLevel gave as _lockedSprite; the null check turns a missing
    // picture into a failed expectation instead of a crash.
    const Sprite* shown = BehaviourOf<UIImage>(text)->GetSprite();
    EXPECT_TRUE(shown && shown->id == "ui/play") << text;
  }
}

// The laser pair needs a free partner tile: TilePartner has none of its own, and once a tower
// stands on it the other two tiles have none free.
TEST_F(GridMenusTest, TheLaserPairIsOfferedOnlyWhereAPartnerIsFree) {
  LoadLevel(1000);
  TapAt({5, 0});
  ASSERT_TRUE(Shown("UI/BuildPanel"));
  EXPECT_FALSE(Interactable("UI/Laser"));
  EXPECT_TRUE(Interactable("UI/Tesla"));
  // Takes the partner tile, which the two tiles tried next both name as their only partner.
  Menu()->BuildTeslaTower();
  for (Vec2 at : {Vec2{3, 0}, Vec2{-2, 0}}) {
    TapAt(at);
    ASSERT_TRUE(Shown("UI/BuildPanel")) << at.x;
    EXPECT_FALSE(Interactable("UI/Laser")) << at.x;
    EXPECT_TRUE(Interactable("UI/Tesla")) << at.x;
    // An open panel stays open for a tap on the other half of the level, so it is closed here to
    // let the next tile answer.
    Menu()->Exit();
  }
}

// The same panel serves a level that offers every kind: no lock stands over any of them.
TEST_F(GridMenusTest, KindsTheLevelOffersShowNoLock) {
  LoadLevel(1000, true);
  for (const char* text : {"UI/BuildPanel/TowerText2", "UI/BuildPanel/TowerText3", "UI/BuildPanel/TowerText4"}) {
    EXPECT_FALSE(Shown(text)) << text;
  }
}

TEST_F(GridMenusTest, ThePanelStandsOnTheFarSideAndATileAtZeroCountsAsRight) {
  LoadLevel(1000);
  // Open is called directly, so the tile can be moved without a tap having to find it.
  BehaviourOf<Grid>("TileLeft")->GetEntity()->SetWorldPosition({-2, 0, 0});
  Menu()->Open(BehaviourOf<Grid>("TileLeft"));
  UIRect* rect = BehaviourOf<UIRect>("UI/BuildPanel");
  EXPECT_EQ(rect->GetAnchor(), HorizontalAnchor::Right);
  // The panel was loaded with an inset of 40 and a width of 570, so 80 and 650 come from opening
  // it. The vertical inset of 7 is left as loaded.
  EXPECT_EQ(rect->GetInset().x, 80);
  EXPECT_EQ(rect->GetSize().x, 650);
  EXPECT_EQ(rect->GetInset().y, 7);
  EXPECT_TRUE(Logged("Menu open on left."));
  Menu()->CleanUp();
  // Forgets the first opening's log lines, so the check below can only be met by the second.
  _lines.clear();
  BehaviourOf<Grid>("TileLeft")->GetEntity()->SetWorldPosition({0, 0, 0});
  Menu()->Open(BehaviourOf<Grid>("TileLeft"));
  EXPECT_EQ(rect->GetAnchor(), HorizontalAnchor::Left);
  EXPECT_TRUE(Logged("Menu open on right."));
}

// The pair costs 120 in all. From 300 the first tower takes nothing, the second brings the money
// to 180, the upgrade to 60, and the sale back up to 120.
TEST_F(GridMenusTest, ALaserPairIsChargedOnceWhenCompletedAndNeverWhenAborted) {
  LoadLevel(300);
  Grid* left = BehaviourOf<Grid>("TileLeft");
  Grid* partner = BehaviourOf<Grid>("TilePartner");
  TapAt({-2, 0});
  Menu()->BuildLaserTower();
  ASSERT_TRUE(left->HasTower());
  // The tile lies at y = 0, so the tower stands 0.125 above it.
  EXPECT_FLOAT_EQ(left->GetTower().Get()->WorldPosition().y, 0.125f);
  EXPECT_TRUE(partner->IsAnimated());
  EXPECT_EQ(BarPanel::Money(), 300);
  // Aborting takes the first tower away again, and there is nothing to refund because nothing was
  // charged.
  TapAt({3, 0});  // TileRight is not lit: aborted
  EXPECT_FALSE(left->HasTower());
  EXPECT_FALSE(partner->IsAnimated());
  EXPECT_EQ(BarPanel::Money(), 300);

  TapAt({-2, 0});
  Menu()->BuildLaserTower();
  TapAt({5, 0});
  ASSERT_TRUE(partner->HasTower());
  EXPECT_EQ(BarPanel::Money(), 180);
  EXPECT_FALSE(partner->IsAnimated());
  // These pointers are used only up to the upgrade checks; the sale further down empties both
  // tiles.
  auto* second = partner->GetTower().Get()->GetBehaviour<TestLaser>();
  auto* first = left->GetTower().Get()->GetBehaviour<TestLaser>();
  EXPECT_TRUE(second->firesFirst);
  EXPECT_FALSE(first->firesFirst);
  EXPECT_EQ(first->PairedTile().Get(), partner->GetEntity());
  EXPECT_EQ(second->PairedTile().Get(), left->GetEntity());
  EXPECT_EQ(left->CurrenTowerType(), TowerTypes::LaserTower);

  // Upgrading one upgrades both for 120 once; selling one sells both for 60 once.
  TapAt({-2, 0});
  ASSERT_TRUE(Shown("UI/SellPanel"));
  BehaviourOf<DeleteMenu>("UI/SellPanel")->UpgradeTower();
  EXPECT_EQ(BarPanel::Money(), 60);
  EXPECT_EQ(first->upgrades, 1);
  EXPECT_EQ(second->upgrades, 1);
  EXPECT_TRUE(partner->IsUpgraded());
  // The sale is made from the other tile than the upgrade, so both directions of the link are
  // covered.
  TapAt({5, 0});
  BehaviourOf<DeleteMenu>("UI/SellPanel")->DeleteTower();
  EXPECT_EQ(BarPanel::Money(), 120);
  EXPECT_FALSE(left->HasTower());
  EXPECT_FALSE(partner->HasTower());
  EXPECT_FALSE(left->IsUpgraded());
  EXPECT_FALSE(partner->IsUpgraded());
}

TEST_F(GridMenusTest, AnUpgradedTowerSellsForTheSameRefund) {
  LoadLevel(1000);
  TapAt({3, 0});
  Menu()->BuildTeslaTower();
  // The tesla costs 120 and its upgrade another 120: 1000, 880, 760. The refund stays at 60, half
  // the price of building, so the sale ends at 820 and the upgrade's cost is not returned.
  EXPECT_EQ(BarPanel::Money(), 880);
  TapAt({3, 0});
  BehaviourOf<DeleteMenu>("UI/SellPanel")->UpgradeTower();
  EXPECT_EQ(BarPanel::Money(), 760);
  TapAt({3, 0});
  EXPECT_EQ(FieldOf<DeleteMenu>("UI/SellPanel", "_sellPrice"), 60);
  BehaviourOf<DeleteMenu>("UI/SellPanel")->DeleteTower();
  EXPECT_EQ(BarPanel::Money(), 820);
}

TEST_F(GridMenusTest, ThePriceTagsShowEachKindsPrice) {
  json children = json::array();
  for (const char* tag : {"Tag0", "Tag1", "Tag2", "Tag3"}) children.push_back(Labelled(tag));
  // With 100 the laser and tesla are out of reach, yet their tags must still show a price.
  LoadLevel(100, true, json::object(), json::array(),
            {{"_priceTags", {"UI/BuildPanel/Tag0", "UI/BuildPanel/Tag1", "UI/BuildPanel/Tag2", "UI/BuildPanel/Tag3"}}},
            children);
  TapAt({3, 0});
  std::vector<std::string> shown;
  for (const char* tag :
       {"UI/BuildPanel/Tag0/Text", "UI/BuildPanel/Tag1/Text", "UI/BuildPanel/Tag2/Text", "UI/BuildPanel/Tag3/Text"}) {
    shown.push_back(BehaviourOf<UILabel>(tag)->GetText());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"60", "80", "120", "120"}));  // offered or not
}

// Laser and tesla share a price slot and a price, so only the name tells them apart.
TEST_F(GridMenusTest, TheSellMenuShowsTheKindsNameRefundAndUpgradePrice) {
  // There are three sell pictures for four kinds; the tesla takes the third, "ui/speed1".
  LoadLevel(1000, true,
            {{"_towerText", "UI/SellPanel/Name"},
             {"_sellImage", "UI/SellPanel/Sell"},
             {"_upgradeImage", "UI/SellPanel/Upgrade"},
             {"_sellSprite", {"ui/pause", "ui/play", "ui/speed1"}}},
            {Labelled("Name"), Labelled("Sell"), Labelled("Upgrade")});
  auto text = [&](const char* path) { return BehaviourOf<UILabel>(path)->GetText(); };

  TapAt({3, 0});
  Menu()->BuildTeslaTower();
  TapAt({3, 0});
  EXPECT_EQ(text("UI/SellPanel/Name/Text"), "Tesla tower");
  EXPECT_EQ(text("UI/SellPanel/Sell/Text"), "+60");
  EXPECT_EQ(text("UI/SellPanel/Upgrade/Text"), "120");
  EXPECT_EQ(BehaviourOf<UIImage>("UI/SellPanel/Sell")->GetSprite()->id, "ui/speed1");
  BehaviourOf<DeleteMenu>("UI/SellPanel")->DeleteTower();

  TapAt({-2, 0});
  Menu()->BuildLaserTower();
  TapAt({5, 0});
  // The first tap at this tile completes the pair; only the second finds a tower there and opens
  // the sell panel.
  TapAt({5, 0});
  EXPECT_EQ(text("UI/SellPanel/Name/Text"), "Laser pair");
  EXPECT_EQ(text("UI/SellPanel/Sell/Text"), "+60");
}

TEST_F(GridMenusTest, TheEmphasisEndsAtTheFirstTapForTheRestOfTheRun) {
  LoadLevel(1000);
  Grid::StartEmphasis();
  Tick();
  EXPECT_FALSE(BehaviourOf<Grid>("TileRight")->Ready());
  // There is no tile at this spot: a tap that hits nothing still ends the emphasis.
  TapAt({6, 3});
  EXPECT_TRUE(BehaviourOf<Grid>("TileRight")->Ready());
  // The end of the emphasis is not kept in the scene, so a newly loaded level must find its tiles
  // ready at once.
  Load(LevelEntities({1000}), "Level2");
  Tick();
  EXPECT_TRUE(BehaviourOf<Grid>("TileRight")->Ready());
}

}  // namespace
}  // namespace tw::game::testing
