/*
 * Loads small menu scenes, calls the behaviours' methods as the buttons would, ticks the scene and
 * checks what is shown, which track plays, which sounds started and which scene is active.
 * Started() empties the device's history, so tests call it once before an action to discard
 * earlier sounds. Scene changes asked for by the main menu take effect at the end of a tick and
 * need a Step() before they can be seen. Whether the title has already slid in is remembered
 * across scene loads, so the order of loads within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "game/frontend/frontend_menus_fixture.h"
#include "game/frontend/main_menu_buttons.h"
#include "game/frontend/options_screen.h"
#include "game/frontend/wiki_tabs_controller.h"

namespace tw::game {
namespace {

// The main menu: a title that slides down from 300 to 0, the button group, and an encyclopedia of
// three tabs with a story page; the options screen with its credits.
class MenusTest : public FrontendMenusTest {
 protected:
  // The base goes first: it adds the clips and sprites that the scenes below refer to.
  void SetUp() override {
    FrontendMenusTest::SetUp();
    // The icons all start with "front/pause0", so a different picture seen later must have been
    // set by the controller.
    auto image = [](const std::string& name, const char* sprite) {
      return R"({"name": ")" + name + R"(", "behaviours": [{"type": "UIRect"}, {"type": "UIImage", "_sprite": ")" + sprite +
             R"("}]})";
    };
    std::string pages, icons;
    // Each piece ends with a comma because the "Story" entity closes the list of children.
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      pages += R"({"name": "Page)" + n + R"(", "active": false},)";
      icons += image("Icon" + n, "front/pause0") + ",";
    }
    WriteScene("Menu", Music() + R"(,
      {"name": "Menu", "behaviours": [{"type": "MainMenuButtons", "_buttons": "Buttons", "_wiki": "Wiki"}, {"type": "SceneChanger"}]},
      {"name": "Title", "position": [40, 300], "behaviours": [{"type": "MainMenuUP", "_startYPosition": 300, "_endYPosition": 0}]},
      {"name": "Buttons"},
      {"name": "Wiki", "active": false, "behaviours": [{"type": "WikiTabsController",
          "_tab": ["Wiki/Page0", "Wiki/Page1", "Wiki/Page2"], "_icon": ["Wiki/Icon0", "Wiki/Icon1", "Wiki/Icon2"],
          "_selectedImage": ["front/level0", "front/level1", "front/level2"],
          "_deselectedImage": ["front/pause0", "front/pause1", "front/pause2"], "_story": "Wiki/Story"}],
       "children": [)" + pages +
                           icons + R"({"name": "Story", "active": false}]})");
    // Carries the Music root as the menu does, so a test can load this scene first and still hear
    // its clicks.
    WriteScene("Options", Music() + R"(,
      {"name": "Options", "behaviours": [{"type": "OptionsScreen", "_credits": "Credits"}]},
      {"name": "Credits", "active": false})");
    WriteScene("LevelSelect", R"({"name": "Strip"})");
    // "Menu" stands first, which is where key 1 leads.
    Write("build.json", R"({"scenes": ["Menu", "Options", "LevelSelect"]})");
  }

  float TitleY() const { return Find("Title").LocalPosition().y; }
  MainMenuButtons& Menu() const { return Get<MainMenuButtons>("Menu"); }
  WikiTabsController& Wiki() const { return Get<WikiTabsController>("Wiki"); }
  // Returns the library's own sprite pointer, so tests compare it with Picture() by identity.
  const Sprite* IconPicture(int tab) const { return Get<UIImage>("Wiki/Icon" + std::to_string(tab)).GetSprite(); }

  // Ticks of 0.02 s until the buttons show; the game time it took.
  double SecondsUntilButtons() {
    double seconds = 0;
    // The limit of 200 ticks, 4 s, makes a menu that never shows its buttons fail the check
    // instead of hanging. Buttons already shown give 0.
    for (int i = 0; i < 200 && !Shown("Buttons"); ++i) {
      Step();
      seconds += 0.02;
    }
    return seconds;
  }
};

TEST_F(MenusTest, TheFirstShowingSlidesTheTitleInAndShowsTheButtonsAfterItLaterOnesAtOnce) {
  Load("Menu");
  Step();
  EXPECT_EQ(Track(), 1);
  EXPECT_FALSE(Shown("Buttons"));
  // The slide covers 300 units in one second, so a tick of 0.02 s moves the title by 6, to 294.
  EXPECT_NEAR(TitleY(), 300 - 300 * 0.02, 1e-3);
  // With the first tick this makes 25, or 0.5 s: half the way, 150.
  for (int i = 0; i < 24; ++i) Step();
  EXPECT_NEAR(TitleY(), 150, 1e-3);
  for (int i = 0; i < 26; ++i) Step();
  EXPECT_EQ(TitleY(), 0.0f);  // exactly on its end, past its second
  EXPECT_EQ(Find("Title").LocalPosition().x, 40.0f);
  // The buttons are due at 1.1 s and 51 ticks have used 1.02 s, which leaves 0.08 s. The tolerance
  // is one tick, as the wait is counted in whole ticks.
  EXPECT_NEAR(SecondsUntilButtons(), 1.1 - 51 * 0.02, 0.021);
  EXPECT_TRUE(MainMenuButtons::Once());

  // Back again: the title stands in place and the buttons come a tenth of a second later.
  Load("Options");
  Load("Menu");
  Step();
  EXPECT_EQ(TitleY(), 0.0f);
  EXPECT_NEAR(SecondsUntilButtons(), 0.1 - 0.02, 0.021);
}

// 30 ticks are 0.6 s, so the slide is unfinished and does not count as shown; the next title
// starts from 300 again and stands at 294 after one tick.
TEST_F(MenusTest, LeavingWithinTheFirstSecondLeavesTheNextShowingAnimated) {
  Load("Menu");
  for (int i = 0; i < 30; ++i) Step();
  Load("Options");
  Load("Menu");
  Step();
  EXPECT_FALSE(MainMenuButtons::Once());
  EXPECT_NEAR(TitleY(), 300 - 6, 1e-3);
}

TEST_F(MenusTest, TheEncyclopediaTakesThePlaceOfTheButtonsAndItsStoryPlaysOverTheMenuTrack) {
  Load("Menu");
  SecondsUntilButtons();
  Step();
  // Called to discard the sounds so far; the check below then sees just the click of opening.
  Started();
  Menu().OpenWiki();
  EXPECT_FALSE(Shown("Buttons"));
  EXPECT_TRUE(Shown("Wiki"));
  Step();
  EXPECT_TRUE(Shown("Wiki/Page0"));
  EXPECT_EQ(IconPicture(0), Picture("front/level0"));
  EXPECT_EQ(Started(), std::vector<std::string>{"sfx/s0"});  // the music goes on as it was
  EXPECT_EQ(Track(), 1);

  Wiki().ChangeCurrentTab(2);
  EXPECT_FALSE(Shown("Wiki/Page0"));
  EXPECT_TRUE(Shown("Wiki/Page2"));
  EXPECT_EQ(IconPicture(0), Picture("front/pause0"));
  EXPECT_EQ(IconPicture(2), Picture("front/level2"));
  Wiki().ChangeCurrentTab(2);  // the tab already chosen stays chosen
  EXPECT_TRUE(Shown("Wiki/Page2"));
  EXPECT_EQ(IconPicture(2), Picture("front/level2"));
  Wiki().ChangeCurrentTab(3);  // no such tab: refused, nothing changes
  EXPECT_TRUE(Shown("Wiki/Page2"));
  EXPECT_TRUE(LoggedPart("no tab 3"));
  // Two clicks for three calls: choosing the current tab again still clicks, the refused tab 3
  // does not.
  EXPECT_EQ(Started(), (std::vector<std::string>{"sfx/s1", "sfx/s1"}));

  Wiki().ShowStory();
  EXPECT_TRUE(Shown("Wiki/Story"));
  EXPECT_EQ(Track(), 5);
  Wiki().HideStory();
  EXPECT_FALSE(Shown("Wiki/Story"));
  EXPECT_EQ(Track(), 1);

  Menu().CloseWiki();
  EXPECT_TRUE(Shown("Buttons"));
  EXPECT_FALSE(Shown("Wiki"));
  // A new creation starts again at tab 0.
  Load("Menu");
  Step();
  Menu().OpenWiki();
  Step();
  EXPECT_TRUE(Shown("Wiki/Page0"));
  EXPECT_FALSE(Shown("Wiki/Page2"));
}

TEST_F(MenusTest, TheMenuOpensTheLevelSelectAndTheOptionsAtTheEndOfTheTick) {
  Load("Menu");
  Menu().StartGame();
  // Asking for the scene does not leave the menu yet; the change comes with the tick below.
  EXPECT_EQ(Application::ActiveSceneName(), "Menu");
  Step();
  EXPECT_EQ(Application::ActiveSceneName(), "LevelSelect");
  Load("Menu");
  Menu().OpenOptions();
  Step();
  EXPECT_EQ(Application::ActiveSceneName(), "Options");
}

TEST_F(MenusTest, AMissingSceneIsRefusedWithAnErrorAndTheMenuStays) {
  // The build order still names the scene, so it is the file that is missing when the menu asks
  // for it.
  std::filesystem::remove(_dir / "scenes/LevelSelect.json");
  Load("Menu");
  Menu().StartGame();
  EXPECT_TRUE(LoggedPart("cannot load scene 'LevelSelect'"));
  // A tick in which a change would take place, to show that the refused request left nothing
  // pending.
  Step();
  EXPECT_EQ(Application::ActiveSceneName(), "Menu");
  EXPECT_TRUE(Find("Menu").ActiveInHierarchy());
}

TEST_F(MenusTest, TheOptionsButtonsClickExceptExitWhichQuitsSilently) {
  Load("Options");
  Step();
  Started();
  OptionsScreen& options = Get<OptionsScreen>("Options");
  options.OpenCredits();
  EXPECT_TRUE(Shown("Credits"));
  options.CloseCredits();
  EXPECT_FALSE(Shown("Credits"));
  options.Exit();
  EXPECT_TRUE(Application::QuitRequested());
  // One click each for opening and closing the credits and none for Exit(). Reading them also
  // clears the history for the check after ReturnToMenu().
  EXPECT_EQ(Started(), (std::vector<std::string>{"sfx/s0", "sfx/s0"}));
  options.ReturnToMenu();
  // Seen without a Step(), unlike the changes the main menu asks for.
  EXPECT_EQ(Application::ActiveSceneName(), "Menu");
  EXPECT_EQ(Started(), (std::vector<std::string>{"sfx/s0"}));
}

TEST_F(MenusTest, KeyOneGoesBackToTheFirstSceneAndEscapeQuits) {
  Load("Menu");
  Menu().OpenWiki();
  // The encyclopedia was opened first because the scene's name stays "Menu" either way; finding it
  // closed again is what proves the reload.
  _input.keysHeld = {"1"};
  Step();
  EXPECT_EQ(Application::ActiveSceneName(), "Menu");
  EXPECT_FALSE(Shown("Wiki"));  // a fresh main menu
  // Replaces the whole list, so key 1 is let go as Escape goes down.
  _input.keysHeld = {"Escape"};
  Step();
  EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(MenusTest, ATowerPageTakesItsNameAndPricesFromThePriceBook) {
  WriteScene(
      "Tower",
      R"({"name": "Page", "behaviours": [{"type": "TowerFacts", "_towerType": 3, "_name": "Page/Name", "_prices": "Page/Prices"}],
      "children": [{"name": "Name", "behaviours": [{"type": "UIRect"}, {"type": "UILabel", "_font": null}]},
                   {"name": "Prices", "behaviours": [{"type": "UIRect"}, {"type": "UILabel", "_font": null}]}]},
    {"name": "Nothing", "behaviours": [{"type": "TowerFacts", "_towerType": 5}]})");
  // The labels are read without a tick, so they must be filled by the time the scene is loaded.
  // Kind 5 is logged as an error and does not keep the other page from being filled.
  Load("Tower");
  EXPECT_EQ(Get<UILabel>("Page/Name").GetText(), "Laser pair");
  EXPECT_EQ(Get<UILabel>("Page/Prices").GetText(), "Costs 120 to build, 120 to upgrade; sells for 60");
  EXPECT_TRUE(LoggedPart("_towerType 5 is no tower kind"));
}

}  // namespace
}  // namespace tw::game
