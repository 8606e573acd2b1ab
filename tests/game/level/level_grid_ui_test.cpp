/*
 * Plays a level through its controller and checks the start of the waves, pausing, speed, money,
 * taps on tiles, the end of a level and the ways out of it. PauseButton has three roles that
 * depend on the state: it starts a waiting level, holds a running one and resumes a held one, so
 * the order of the calls in a test gives each press its meaning. Taps go through the interface
 * first, then to the tiles, and are taken only after the transition is dismissed. The controller's
 * own fields are read by name through Flag, while time scale, music and emphasis are shared state
 * outside the scene.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_system.h"
#include "game/audio/music_controller.h"
#include "game/enemies/wave_counter.h"
#include "game/grid/build_menu.h"
#include "game/grid/grid.h"
#include "game/level/bar_panel.h"
#include "game/level/grid_ui.h"
#include "game/level/level_play_fixture.h"
#include "game/shared/purse.h"

namespace tw::game::testing {
namespace {

class GridUITest : public LevelPlayTest {
 protected:
  // Unlike the base tests' loader, this does not press start: the level waits at half speed unless
  // the money is below the cheapest tower, and the transition still stands.
  void LoadLevel(int startingMoney) {
    Load(LevelEntities({startingMoney}));
    Tick();
    _controller = BehaviourOf<GridUI>("Controller");
  }

  json Flag(const char* field) const { return FieldOf<GridUI>("Controller", field); }

  // Gives "none" for an image without a sprite, so a comparison fails with a readable text instead
  // of following a null pointer.
  std::string SpriteOn(const char* path) const {
    const Sprite* sprite = BehaviourOf<UIImage>(path)->GetSprite();
    return sprite ? sprite->id : "none";
  }

  // Belongs to the loaded scene, so tests that load again look the controller up afresh.
  GridUI* _controller = nullptr;
};

struct AutoStartCase {
  int money;
  bool starts;
};

void PrintTo(const AutoStartCase& c, std::ostream* os) { *os << "money " << c.money; }

class GridUIAutoStartTest : public GridUITest, public ::testing::WithParamInterface<AutoStartCase> {};

TEST_P(GridUIAutoStartTest, WavesStartOnTheFirstTickOnlyWhenTheMoneyBuysNoTower) {
  // The money comes from the level data here, not from a later write, because the decision to
  // start falls on the first tick.
  LoadLevel(GetParam().money);
  const bool starts = GetParam().starts;
  EXPECT_EQ(Flag("_hasStarted"), starts);
  EXPECT_EQ(FieldOf<WaveCounter>("Waves", "_currentCount"), starts ? 1 : 0);
  EXPECT_EQ(_scene->Find("Fish") != nullptr, starts);
  EXPECT_EQ(Logged("has started"), starts);
  EXPECT_EQ(Shown("Banners/Waves"), starts);
  EXPECT_EQ(Shown("UI/Glow"), !starts);
  // A running level has scale 1; one that waits for its start runs at half speed.
  EXPECT_FLOAT_EQ(Time::Scale(), starts ? 1.0f : 0.5f);
  EXPECT_EQ(BarPanel::Money(), GetParam().money);
}

// The cheapest tower costs 60, so 59 starts the waves and 60 leaves the player time to build.
INSTANTIATE_TEST_SUITE_P(StartingMoney, GridUIAutoStartTest,
                         ::testing::Values(AutoStartCase{0, true}, AutoStartCase{59, true}, AutoStartCase{60, false},
                                           AutoStartCase{120, false}));

TEST_F(GridUITest, SpendingTheMoneyBelowTheCheapestTowerStartsTheWavesOnTheNextTick) {
  LoadLevel(120);
  Purse::Spend(60);  // one harpoon tower, as the build menu charges it
  Tick();
  // After the first purchase 60 is left, which still buys a tower.
  EXPECT_EQ(Flag("_hasStarted"), false);
  Purse::Spend(60);
  // Spending alone starts nothing; the controller looks at the money during its tick.
  EXPECT_EQ(Flag("_hasStarted"), false);
  Tick();
  EXPECT_EQ(Flag("_hasStarted"), true);
  EXPECT_EQ(FieldOf<WaveCounter>("Waves", "_currentCount"), 1);
}

// The controller keeps its money operations for buttons and messages; they share the purse's
// arithmetic, and the label shows every change.
TEST_F(GridUITest, TheMoneyOperationsChangeTheMoneyOnTheBar) {
  LoadLevel(100);
  _controller->CountTowerBuild(80);
  EXPECT_EQ(_controller->GetCurrentMoney(), 20);
  EXPECT_EQ(_controller->HasTwoEnergy(), true);
  _controller->CountTowerBuild(19);
  // 100 - 80 - 19 leaves 1, one short of the two asked for.
  EXPECT_EQ(_controller->HasTwoEnergy(), false);  // 1 left
  _controller->CountTowerDestroy(40);
  _controller->IncreasePopCap();
  _controller->AddMoney(9);
  // 1 + 40 + 9 makes 50, so the remaining 20 is what IncreasePopCap adds.
  EXPECT_EQ(BarPanel::Money(), 70);
  EXPECT_EQ(BehaviourOf<UILabel>("UI/Bar/Money/Text")->GetText(), "70");
}

TEST_F(GridUITest, TimeScaleAndButtonPicturesFollowTheStateAndTheChosenSpeed) {
  LoadLevel(200);
  Started("sfx/");
  EXPECT_FLOAT_EQ(Time::Scale(), 0.5f);
  EXPECT_EQ(SpriteOn("UI/PausePlay"), "ui/play");
  // The button shows the speed a press would switch to: "ui/speed2" at normal speed, "ui/speed1"
  // when accelerated.
  EXPECT_EQ(SpriteOn("UI/Speed"), "ui/speed2");

  // Before the start the speed button changes its picture but not the half speed.
  _controller->SpeedButton();
  EXPECT_EQ(Started("sfx/"), (std::vector<std::string>{"sfx/s1", "sfx/s5"}));
  EXPECT_EQ(Flag("_isAccelerated"), true);
  EXPECT_EQ(SpriteOn("UI/Speed"), "ui/speed1");
  EXPECT_FLOAT_EQ(Time::Scale(), 0.5f);

  _controller->PauseButton();  // the start
  // The speed chosen while waiting takes effect at the start, so the scale goes from 0.5 straight
  // to 3.
  EXPECT_FLOAT_EQ(Time::Scale(), 3.0f);
  EXPECT_EQ(SpriteOn("UI/PausePlay"), "ui/pause");
  _controller->SpeedButton();
  // This list covers both the start and the return to normal speed, as the sounds were last read
  // before them.
  EXPECT_EQ(Started("sfx/"), (std::vector<std::string>{"sfx/s1", "sfx/s1", "sfx/s1"}));
  EXPECT_FLOAT_EQ(Time::Scale(), 1.0f);
  EXPECT_EQ(SpriteOn("UI/Speed"), "ui/speed2");

  _controller->PauseButton();
  EXPECT_FLOAT_EQ(Time::Scale(), 0.0f);
  EXPECT_TRUE(Shown("UI/PauseMenu"));
  EXPECT_TRUE(MusicController::Paused());
  EXPECT_EQ(SpriteOn("UI/PausePlay"), "ui/play");
  EXPECT_EQ(Started("sfx/"), (std::vector<std::string>{"sfx/s0"}));

  // Held, the speed changes nothing yet; resuming takes it up, and closes the encyclopedia too.
  _controller->SpeedButton();
  EXPECT_FLOAT_EQ(Time::Scale(), 0.0f);
  _controller->OpenWiki();
  EXPECT_TRUE(Shown("UI/Wiki"));
  EXPECT_FALSE(Shown("UI/PauseMenu"));
  // Resuming applies the speed chosen while held and closes whichever of the two panels is open.
  _controller->PauseButton();
  EXPECT_FLOAT_EQ(Time::Scale(), 3.0f);
  EXPECT_FALSE(Shown("UI/PauseMenu"));
  EXPECT_FALSE(Shown("UI/Wiki"));
  EXPECT_FALSE(MusicController::Paused());
  EXPECT_EQ(Flag("_pauseMenuOpen"), false);
}

class GridUIEndTest : public GridUITest, public ::testing::WithParamInterface<bool> {};

// The speed button is refused once the level has ended, so the wait in game time always runs out.
TEST_P(GridUIEndTest, TheEndKeepsTheSpeedForThreeGameSecondsThenStopsAndShowsItsPanel) {
  const bool passed = GetParam();
  // With no money the waves start on the first tick, so the speed button acts at once and no start
  // press is needed.
  LoadLevel(0);
  _controller->SpeedButton();
  ASSERT_FLOAT_EQ(Time::Scale(), 3.0f);
  Started("sfx/");
  Started("music/");

  passed ? _controller->LevelPass() : _controller->GameOver();
  // Both endings are called in either order; the second must change neither the unlocked level,
  // the music nor the panel.
  passed ? _controller->GameOver() : _controller->LevelPass();  // the first of the two counts
  // Passing Level1 stores 2; after a loss nothing is stored and the default 0 comes back.
  EXPECT_EQ(SettingsStore::GetInt("LevelLock", 0), passed ? 2 : 0);
  EXPECT_EQ(Started("music/"), std::vector<std::string>{passed ? "music/m2" : "music/m3"});
  _controller->SpeedButton();
  _controller->PauseButton();
  // Both buttons are refused without a sound, and the accelerated state stays as it was.
  EXPECT_TRUE(Started("sfx/").empty());
  EXPECT_EQ(Flag("_isAccelerated"), true);
  EXPECT_FALSE(Shown("UI/PauseMenu"));
  // The towers go on in these seconds, and a tesla pulse may start its noise again.
  MusicController::StartElectric();
  EXPECT_EQ(MusicController::Instance()->ElectricNoiseCounter(), 1);

  // A tick is 0.02 s, so 49 ticks at triple speed make 2.94 s and the fiftieth reaches the full 3
  // s.
  Tick(49);  // 2.94 s of game time at triple speed
  EXPECT_FLOAT_EQ(Time::Scale(), 3.0f);
  EXPECT_FALSE(Shown("UI/Lost"));
  EXPECT_FALSE(Shown("UI/Passed"));
  Tick();
  EXPECT_FLOAT_EQ(Time::Scale(), 0.0f);
  EXPECT_EQ(Shown("UI/Passed"), passed);
  EXPECT_EQ(Shown("UI/Lost"), !passed);
  EXPECT_EQ(SpriteOn("UI/PausePlay"), "ui/play");
  // Held, the level falls silent: no noise hums on over the panel.
  EXPECT_EQ(MusicController::Instance()->ElectricNoiseCounter(), 0);
}

// Runs the test with false for the lost level and true for the passed one.
INSTANTIATE_TEST_SUITE_P(LostOrPassed, GridUIEndTest, ::testing::Bool());

TEST_F(GridUITest, TapsWaitForTheTransitionAndAreRefusedWhilePausedOrEnded) {
  LoadLevel(200);
  TapAt({3, 0});
  EXPECT_FALSE(Shown("UI/BuildPanel"));
  // The refused tap must leave no trace, and the emphasis is where one would show.
  EXPECT_FALSE(Grid::EmphasisStopped());

  DismissTransition();
  TapAt({6, 3});  // no tile there: still a tap taken, so the emphasis ends
  EXPECT_TRUE(Grid::EmphasisStopped());
  EXPECT_FALSE(Shown("UI/BuildPanel"));

  Started("sfx/");
  TapAt({3, 0});
  EXPECT_TRUE(Shown("UI/BuildPanel"));
  EXPECT_EQ(Flag("_aMenuIsOpen"), true);
  // TileRight is on the right half, so its menu opens on the left.
  EXPECT_EQ(Flag("_menuOnRight"), false);
  EXPECT_EQ(Started("sfx/"), (std::vector<std::string>{"sfx/s0"}));
  // The same spot as before, but now a menu is open, so the tap closes it instead of hitting
  // nothing.
  TapAt({6, 3});  // the tile's own half closes the menu
  EXPECT_FALSE(Shown("UI/BuildPanel"));

  // The first press starts the level and the second holds it.
  _controller->PauseButton();
  _controller->PauseButton();
  // The emphasis was already stopped above; resetting it lets the next checks show that a refused
  // tap does not end it.
  Grid::Reset();
  TapAt({3, 0});
  EXPECT_FALSE(Shown("UI/BuildPanel"));
  EXPECT_FALSE(Grid::EmphasisStopped());

  // Resumes first, so that the tap below is refused because the level has ended and not because it
  // is held.
  _controller->PauseButton();
  _controller->GameOver();
  TapAt({3, 0});
  EXPECT_FALSE(Shown("UI/BuildPanel"));
  EXPECT_FALSE(Grid::EmphasisStopped());
}

TEST_F(GridUITest, PausingClosesTheOpenTileMenuSoNothingIsBuiltOrSoldWhileHeld) {
  LoadLevel(200);
  DismissTransition();
  _controller->PauseButton();  // the start
  TapAt({3, 0});
  ASSERT_TRUE(Shown("UI/BuildPanel"));
  _controller->PauseButton();
  EXPECT_FALSE(Shown("UI/BuildPanel"));
  EXPECT_EQ(Flag("_aMenuIsOpen"), false);
  // Closing the panel is not enough: the tile's highlight must go out with it.
  EXPECT_FALSE(BehaviourOf<Animator>("TileRight")->Enabled()) << "the tile stays lit for a menu that is gone";

  _controller->PauseButton();
  // Puts an existing entity on the tile as its tower, without a purchase, so the next tap opens
  // the sell panel.
  BehaviourOf<Grid>("TileLeft")->SetTower(Find("Base")->Handle());
  TapAt({-2, 0});
  ASSERT_TRUE(Shown("UI/SellPanel"));
  _controller->PauseButton();
  EXPECT_FALSE(Shown("UI/SellPanel"));

  _controller->PauseButton();  // resumed, the tiles answer again
  TapAt({3, 0});
  EXPECT_TRUE(Shown("UI/BuildPanel"));
}

TEST_F(GridUITest, ATileWithATowerOpensTheSellMenu) {
  LoadLevel(200);
  DismissTransition();
  BehaviourOf<Grid>("TileLeft")->SetTower(Find("Base")->Handle());
  TapAt({-2, 0});
  EXPECT_TRUE(Shown("UI/SellPanel"));
  EXPECT_FALSE(Shown("UI/BuildPanel"));
  EXPECT_EQ(Flag("_menuOnRight"), true);
}

TEST_F(GridUITest, OfTwoTilesUnderATapOnlyTheFirstOpensAMenu) {
  json entities = LevelEntities({200});
  // A copy of the last entity, which must be a tile. Appended after the others, it comes later
  // than TileRight.
  json stacked = entities.back();
  stacked["name"] = "TileStacked";
  stacked["position"] = {3.4, 0};
  entities.push_back(stacked);
  Load(entities);
  Tick();
  DismissTransition();
  // Lies midway between the tiles at 3 and 3.4, where both are hit.
  TapAt({3.2f, 0});
  EXPECT_TRUE(Shown("UI/BuildPanel"));
  // The build menu keeps the tile it was opened for, which tells whose tap was taken.
  EXPECT_EQ(FieldOf<BuildMenu>("UI/BuildPanel", "_gridTemp"), "TileRight");
}

// An element of the interface drawn over TileRight (world (3, 0)): a press there is the
// element's, and the tile hears only what nothing shown took.
TEST_F(GridUITest, APressOnTheInterfaceAboveATileNeverReachesTheTile) {
  struct Case {
    const char* name;
    json behaviours;
    bool tileOpens;
    bool starts;  // the waves, through the pause/play button
  };
  // An inset of 300 from the centre lands on world x = 3, so 100 units of the canvas make one of
  // the world.
  const json rect = {{"type", "UIRect"}, {"_inset", {300, 0}}};  // the canvas's centre is world (0, 0)
  const Case cases[] = {
      {"the pause/play button",
       {rect, {{"type", "UIImage"}}, {{"type", "UIButton"}, {"_target", "Controller"}, {"_operation", "PauseButton"}}},
       false,
       true},
      {"a picture", {rect, {{"type", "UIImage"}}}, false, false},
      {"a picture that lets presses through", {rect, {{"type", "UIImage"}, {"_blocksPresses", false}}}, true, false},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh level. The framework has already set up the first one and tears down
    // the last, so the pair runs in this order.
    TearDown();
    SetUp();
    json entities = LevelEntities({200});
    for (json& entity : entities) {
      if (entity["name"] != "UI") continue;
      for (json& child : entity["children"]) {
        if (child["name"] == "PausePlay") child["behaviours"] = c.behaviours;
      }
    }
    Load(entities);
    Tick();
    DismissTransition();
    const Vec2 centre = UISystem::ClickPoint(*Find("UI/PausePlay")).value();
    // Checks that the element really covers TileRight; otherwise the tap would miss it and the
    // case would prove nothing.
    ASSERT_NEAR(Camera::ScreenToWorld(*_scene, centre).x, 3, 0.01) << c.name;
    TapAt({3, 0});
    EXPECT_EQ(Shown("UI/BuildPanel"), c.tileOpens) << c.name;
    EXPECT_EQ(Flag("_hasStarted"), c.starts) << c.name;
    TapAt({5, 0});  // the next tile still answers (or, with TileRight's menu open, closes it)
    // When TileRight's menu was open this tap only closes it and the remembered tile stays;
    // otherwise the tap opens the menu for TilePartner.
    EXPECT_EQ(FieldOf<BuildMenu>("UI/BuildPanel", "_gridTemp"), c.tileOpens ? "TileRight" : "TilePartner") << c.name;
  }
}

// A tile to open, and the x of a second tap that must or must not close its menu.
struct SideCase {
  const char* tile;
  Vec2 tileAt;
  float tapX;
  bool closes;
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.tile << ", tap at x = " << c.tapX; }

class GridUISideTest : public GridUITest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(GridUISideTest, OnlyATapOnTheTilesHalfClosesTheMenu) {
  LoadLevel(200);
  DismissTransition();
  TapAt(GetParam().tileAt);
  ASSERT_TRUE(Shown("UI/BuildPanel")) << GetParam().tile;
  const Vec2 tap{GetParam().tapX, 3};
  // The round trip through the screen must be exact: at x = 0 the smallest error would move the
  // tap onto one of the halves.
  ASSERT_EQ(Camera::ScreenToWorld(*_scene, Camera::WorldToScreen(*_scene, tap)).x, tap.x);
  TapAt(tap);
  EXPECT_EQ(Shown("UI/BuildPanel"), !GetParam().closes);
  EXPECT_EQ(Flag("_aMenuIsOpen"), !GetParam().closes);
}

// The middle line belongs to neither half: a tap at x = 0 leaves the menu open for the left tile
// and the right one alike.
INSTANTIATE_TEST_SUITE_P(Taps, GridUISideTest,
                         ::testing::Values(SideCase{"TileLeft", {-2, 0}, -6, true}, SideCase{"TileLeft", {-2, 0}, 6, false},
                                           SideCase{"TileLeft", {-2, 0}, 0, false}, SideCase{"TileRight", {3, 0}, 6, true},
                                           SideCase{"TileRight", {3, 0}, -6, false},
                                           SideCase{"TileRight", {3, 0}, 0, false}));

TEST_F(GridUITest, APendingPairShowsItsHintAtOnceAndIsCompletedOnALitTileAbortedOnAnotherAndKeptOnNoTile) {
  // Only the first tower's place and the pending state matter here, so the template carries no
  // behaviours.
  Write("templates/Laser.json", R"({"name": "Laser"})");
  json entities = LevelEntities({300});
  for (json& entity : entities) {
    if (entity["name"] == "TileLeft") entity["behaviours"][2]["_pairedGrid"] = {"TilePartner"};
    if (entity["name"] == "UI") {
      for (json& panel : entity["children"]) {
        if (panel["name"] == "BuildPanel")
          panel["behaviours"][0].update({{"_laserPrefab", "Laser"}, {"_enableLaserTowers", true}});
      }
    }
  }
  Load(entities);
  Tick();
  DismissTransition();
  auto* menu = BehaviourOf<BuildMenu>("UI/BuildPanel");

  TapAt({6, 3});  // no pair waits: a tap on the water needs no hint
  EXPECT_FALSE(Shown("Banners/Pair"));
  TapAt({-2, 0});
  menu->BuildLaserTower();
  EXPECT_EQ(Flag("_waitingForPair"), true);
  EXPECT_TRUE(Shown("Banners/Pair")) << "the first tower stands: the hint says at once what to tap next";
  TapAt({6, 3});  // no tile: still pending, and the hint stays
  EXPECT_EQ(Flag("_waitingForPair"), true);
  EXPECT_TRUE(Shown("Banners/Pair"));
  for (int i = 0; i < 50; ++i) Tick();
  // This tap is used up by the abort: TileRight is free, yet its build menu must not open.
  TapAt({3, 0});  // not a lit partner: the pair is aborted, and its hint goes with it
  EXPECT_EQ(Flag("_waitingForPair"), false);
  EXPECT_FALSE(Shown("Banners/Pair"));
  EXPECT_FALSE(BehaviourOf<Grid>("TileLeft")->HasTower());
  // The pair is paid for on completion, so the abort leaves 300 and the finished pair below leaves
  // 300 - 120 = 180.
  EXPECT_EQ(BarPanel::Money(), 300);
  EXPECT_FALSE(Shown("UI/BuildPanel"));

  TapAt({-2, 0});
  menu->BuildLaserTower();
  TapAt({6, 3});
  // Well past the 3 s a hint after a stray tap lasts: this one stays while the pair waits.
  for (int i = 0; i < 250; ++i) Tick();
  EXPECT_TRUE(Shown("Banners/Pair"));
  EXPECT_EQ(Flag("_waitingForPair"), true);
  TapAt({5, 0});
  EXPECT_EQ(Flag("_waitingForPair"), false);
  EXPECT_FALSE(Shown("Banners/Pair"));
  EXPECT_TRUE(BehaviourOf<Grid>("TilePartner")->HasTower());
  EXPECT_EQ(BarPanel::Money(), 180);
}

TEST_F(GridUITest, LosingFocusPausesOnlyARunningLevel) {
  LoadLevel(200);
  _frame.focusLost = true;
  Tick();
  // Losing the focus acts like the pause button, which here would start the waves; a waiting level
  // must ignore it.
  EXPECT_EQ(Flag("_hasStarted"), false);
  EXPECT_FLOAT_EQ(Time::Scale(), 0.5f);

  _controller->PauseButton();
  Started("sfx/");
  _frame.focusLost = true;
  Tick();
  EXPECT_TRUE(Shown("UI/PauseMenu"));
  EXPECT_TRUE(MusicController::Paused());
  EXPECT_FLOAT_EQ(Time::Scale(), 0.0f);
  EXPECT_EQ(Started("sfx/"), (std::vector<std::string>{"sfx/s0"}));

  _frame.focusLost = true;  // already held: it must not resume
  Tick();
  EXPECT_TRUE(Shown("UI/PauseMenu"));
  EXPECT_FLOAT_EQ(Time::Scale(), 0.0f);

  _controller->PauseButton();
  _controller->GameOver();
  _frame.focusLost = true;
  Tick();
  EXPECT_FALSE(Shown("UI/PauseMenu"));
  // The ended level must keep running, because the wait before its panel counts game time and
  // would stand still at scale 0.
  EXPECT_FLOAT_EQ(Time::Scale(), 1.0f);
}

TEST_F(GridUITest, StartingMoneyComesFromTheEntryOfTheCurrentLevel) {
  // The list has an entry for each level, and Level2 reads index 1, the 200.
  Load(LevelEntities({100, 200}), "Level2");
  Tick();
  EXPECT_EQ(BarPanel::Money(), 200);
  EXPECT_TRUE(_errors.empty()) << Joined(_errors);
}

TEST_F(GridUITest, AMissingStartingMoneyIsReportedAndTheLevelStartsWithNone) {
  // One entry only, so index 1 lies past the end: the money falls back to 0 and a single error
  // names the field.
  Load(LevelEntities({100}), "Level2");
  Tick();
  EXPECT_EQ(BarPanel::Money(), 0);
  ASSERT_EQ(_errors.size(), 1u) << Joined(_errors);
  EXPECT_NE(_errors[0].find("_popCap has no starting money for level index 1"), std::string::npos) << _errors[0];
}

TEST_F(GridUITest, LeavingTheLevelLoadsTheChosenSceneAtNormalSpeed) {
  // The scenes must exist, as a way out to a missing one is refused.
  WriteScene("Menu", json::array({{{"name", "Title"}}}));
  WriteScene("LevelSelect", json::array({{{"name", "Map"}}}));
  LoadLevel(0);
  _controller->SpeedButton();
  Started("music/");
  _controller->ReturnToMenu();
  EXPECT_EQ(Application::ActiveSceneName(), "Menu");
  // The level ran at triple speed, and the time scale outlives the scene, so leaving has to set it
  // back.
  EXPECT_FLOAT_EQ(Time::Scale(), 1.0f);
  EXPECT_EQ(Started("music/"), (std::vector<std::string>{"music/m1"}));

  Load(LevelEntities({0}));
  Tick();
  BehaviourOf<GridUI>("Controller")->ReturnToLevelSelect();
  EXPECT_EQ(Application::ActiveSceneName(), "LevelSelect");

  Load(LevelEntities({0}));
  Tick();
  Entity* before = Find("Controller");
  BehaviourOf<GridUI>("Controller")->ReloadScene();
  EXPECT_EQ(Application::ActiveSceneName(), "Level1");
  // The name is the same after a reload, so a different entity is the sign that the scene was
  // built anew.
  EXPECT_NE(_scene->Find("Controller"), before);

  BehaviourOf<GridUI>("Controller")->Exit();
  EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(GridUITest, AWayOutToAMissingSceneIsRefusedBeforeTheMusicOrSpeedChange) {
  LoadLevel(0);  // started at once: the purse cannot buy a tower
  _controller->SpeedButton();
  Started("music/");
  // Drops earlier messages, so the count below is that of the two refusals.
  _errors.clear();
  _controller->ReturnToMenu();
  _controller->ReturnToLevelSelect();
  EXPECT_EQ(Application::ActiveSceneName(), "Level1");
  // Still at triple speed with its music untouched: the refusal comes before anything is changed,
  // and the level plays on.
  EXPECT_FLOAT_EQ(Time::Scale(), 3.0f);
  EXPECT_TRUE(Started("music/").empty());
  ASSERT_GE(_errors.size(), 2u) << Joined(_errors);
  EXPECT_NE(Joined(_errors).find("cannot load scene 'Menu'"), std::string::npos) << Joined(_errors);
  EXPECT_NE(Joined(_errors).find("cannot load scene 'LevelSelect'"), std::string::npos) << Joined(_errors);
  EXPECT_TRUE(Find("Controller"));
}

}  // namespace
}  // namespace tw::game::testing
