#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_image.h"
#include "game/frontend/frontend_menus_fixture.h"
#include "game/frontend/story_book.h"

namespace tw::game {
namespace {

// A story of three panels with its back, next and finish buttons and a dot for each panel, shown
// and hidden as a page of the encyclopedia is.
class StoryBookTest : public FrontendMenusTest {
 protected:
  void SetUp() override {
    FrontendMenusTest::SetUp();
    std::string panels, dots, paths, dotPaths;
    for (int i = 1; i <= 3; ++i) {
      const std::string n = std::to_string(i);
      panels += R"({"name": "Panel)" + n + R"("},)";
      dots += R"(, {"name": "Dot)" + n + R"(", "behaviours": [{"type": "UIRect"}, {"type": "UIImage"}]})";
      paths += std::string(i > 1 ? ", " : "") + R"("Book/Panel)" + n + R"(")";
      dotPaths += std::string(i > 1 ? ", " : "") + R"("Book/Dots/Dot)" + n + R"(")";
    }
    WriteScene(
        "Menu",
        Music() + R"(,
      {"name": "Book", "active": false, "behaviours": [{"type": "StoryBook", "_panels": [)" +
            paths + R"(], "_back": "Book/Back", "_next": "Book/Next", "_finish": "Book/Finish", "_dots": [)" + dotPaths +
            R"(], "_dotCurrent": "front/level0", "_dotOther": "front/pause0"}],
       "children": [)" +
            panels +
            R"({"name": "Back"}, {"name": "Next"}, {"name": "Finish"}, {"name": "Dots", "children": [{"name": "Spare"})" +
            dots + "]}]}");
    Load("Menu");
    Step();
    Started();
  }

  StoryBook& Book() const { return Get<StoryBook>("Book"); }
  void Open(bool open) { Find("Book").SetActive(open); }

  // What the reader sees: the panels shown, then B, N and F for the back, next and finish
  // buttons shown, then the current dot's number.
  std::string Seen() const {
    std::string seen;
    for (int i = 1; i <= 3; ++i) {
      if (Shown("Book/Panel" + std::to_string(i))) seen += std::to_string(i);
    }
    seen += " ";
    if (Shown("Book/Back")) seen += "B";
    if (Shown("Book/Next")) seen += "N";
    if (Shown("Book/Finish")) seen += "F";
    seen += " ";
    for (int i = 1; i <= 3; ++i) {
      const Sprite* dot = Get<UIImage>("Book/Dots/Dot" + std::to_string(i)).GetSprite();
      if (dot == Picture("front/level0")) seen += std::to_string(i);
      if (dot != Picture("front/level0") && dot != Picture("front/pause0")) seen += "?";
    }
    return seen;
  }
};

TEST_F(StoryBookTest, TurnsOnePanelAtATimeAndOffersTheWayOutOnTheLast) {
  Open(true);
  EXPECT_EQ(Seen(), "1 N 1");
  Book().PreviousPanel();  // nothing before the first
  EXPECT_EQ(Seen(), "1 N 1");
  EXPECT_TRUE(Started().empty());

  Book().NextPanel();
  EXPECT_EQ(Seen(), "2 BN 2");
  Book().NextPanel();
  EXPECT_EQ(Seen(), "3 BF 3");
  EXPECT_EQ(Book().CurrentPanel(), 2);
  Book().NextPanel();  // nothing after the last
  EXPECT_EQ(Seen(), "3 BF 3");
  Book().PreviousPanel();
  EXPECT_EQ(Seen(), "2 BN 2");
  // Each turn of the page, and only a turn, sounds like the encyclopedia's tabs.
  EXPECT_EQ(Started(), (std::vector<std::string>{"sfx/s1", "sfx/s1", "sfx/s1"}));
  // The dots' group holds more than the dots; what the book does not name it leaves alone.
  EXPECT_TRUE(Shown("Book/Dots/Spare"));
}

TEST_F(StoryBookTest, OpensAgainAtTheFirstPanelWhereverItWasClosed) {
  Open(true);
  Book().NextPanel();
  Book().NextPanel();
  Open(false);
  Open(true);
  EXPECT_EQ(Seen(), "1 N 1");
  EXPECT_EQ(Book().CurrentPanel(), 0);
}

}  // namespace
}  // namespace tw::game
