#include <gtest/gtest.h>

#include "engine/ui/ui_label.h"
#include "game/level/bar_panel.h"
#include "game/level/level_play_fixture.h"
#include "game/shared/purse.h"

namespace tw::game::testing {
namespace {

// A bar on its own, so nothing else sets the time scale or the money.
json BarScene(float animationTime) {
  auto display = [](const char* name) {
    return json{{"name", name},
                {"children",
                 {{{"name", "Text"}, {"behaviours", {{{"type", "UIRect"}}, {{"type", "UILabel"}, {"_font", "sans"}}}}}}}};
  };
  return json::array({{{"name", "Bar"},
                       {"behaviours",
                        {{{"type", "BarPanel"},
                          {"_moneyDisplay", "Bar/Money"},
                          {"_moneyText", "Bar/Money/Text"},
                          {"_healthDisplay", "Bar/Health"},
                          {"_healthText", "Bar/Health/Text"},
                          {"_animationTime", animationTime}}}},
                       {"children", {display("Money"), display("Health")}}}});
}

class BarPanelTest : public LevelPlayTest {
 protected:
  void LoadBar(float animationTime = 1) {
    Load(BarScene(animationTime));
    Tick();
  }

  std::string Text(const char* path) const { return BehaviourOf<UILabel>(path)->GetText(); }
  float Size(const char* path) const { return Find(path)->LocalScale().x; }
  float Left(const char* field) const { return FieldOf<BarPanel>("Bar", field).get<float>(); }

  // The ticks, counted from now, on which the display changed size, until its pulse is over.
  std::vector<int> SizeChanges(const char* display, const char* animate, int limit = 500) {
    std::vector<int> changes;
    float size = Size(display);
    for (int tick = 1; tick <= limit && Left(animate) > 0; ++tick) {
      Tick();
      if (Size(display) != size) changes.push_back(tick);
      size = Size(display);
    }
    return changes;
  }
};

TEST_F(BarPanelTest, TheLabelsShowTheMoneyAndTheHealthOutOfAFixedTen) {
  LoadBar();
  BarPanel::SetMoney(120);
  BarPanel::SetHealth(7);
  EXPECT_EQ(BarPanel::Money(), 120);
  EXPECT_EQ(BarPanel::Health(), 7);
  EXPECT_EQ(Text("Bar/Money/Text"), "120");
  EXPECT_EQ(Text("Bar/Health/Text"), "7/10");
  BarPanel::SetHealth(25);  // a base with more health still shows "/10"
  EXPECT_EQ(Text("Bar/Health/Text"), "25/10");
}

TEST_F(BarPanelTest, APulseBlinksEveryFifthOfAGameSecondAndEndsAtNormalSize) {
  LoadBar(1);
  BarPanel::SetMoney(5);
  Tick();
  EXPECT_FLOAT_EQ(Size("Bar/Money"), BarPanel::LargeScale);  // the blink timer starts at 0
  EXPECT_FLOAT_EQ(Size("Bar/Health"), 1.0f);

  // 0.2 s at 0.02 s a tick: every tenth tick, for the whole second; the fifth change is the end
  // of the pulse, a shrink back to normal size.
  EXPECT_EQ(SizeChanges("Bar/Money", "_moneyAnimate"), (std::vector<int>{10, 20, 30, 40, 49}));
  EXPECT_FLOAT_EQ(Left("_moneyAnimate"), 0.0f);
  EXPECT_FLOAT_EQ(Size("Bar/Money"), 1.0f);
}

TEST_F(BarPanelTest, APulseEndsLargeDisplaysAtNormalSize) {
  LoadBar(0.1f);  // ends while the display is still enlarged
  BarPanel::SetHealth(3);
  Tick();
  EXPECT_FLOAT_EQ(Size("Bar/Health"), BarPanel::LargeScale);
  Tick(5);
  EXPECT_FLOAT_EQ(Left("_healthAnimate"), 0.0f);
  EXPECT_FLOAT_EQ(Size("Bar/Health"), 1.0f);
  EXPECT_EQ(FieldOf<BarPanel>("Bar", "_healthLarge"), true);  // carried to the next pulse
}

TEST_F(BarPanelTest, ALaterWriteRestartsOnlyTheRemainingTime) {
  LoadBar(1);
  BarPanel::SetMoney(5);
  Tick(30);
  BarPanel::SetMoney(6);
  Tick(45);  // 0.9 s after the second write
  EXPECT_GT(Left("_moneyAnimate"), 0.0f);
  Tick(7);
  EXPECT_FLOAT_EQ(Left("_moneyAnimate"), 0.0f);
}

TEST_F(BarPanelTest, APulseRunsInGameTime) {
  LoadBar(1);
  BarPanel::SetMoney(5);
  Tick();
  Time::SetScale(0);
  const float left = Left("_moneyAnimate");
  const float size = Size("Bar/Money");
  Tick(100);
  EXPECT_FLOAT_EQ(Left("_moneyAnimate"), left);
  EXPECT_FLOAT_EQ(Size("Bar/Money"), size);

  Time::SetScale(3);
  Tick(16);  // 0.96 s of game time in 0.32 s of real time
  EXPECT_GT(Left("_moneyAnimate"), 0.0f);
  Tick(2);
  EXPECT_FLOAT_EQ(Left("_moneyAnimate"), 0.0f);
}

TEST_F(BarPanelTest, TheNextScenesBarTakesOverTheMoney) {
  LoadBar();
  BarPanel::SetMoney(40);
  Load(BarScene(1));
  EXPECT_EQ(BarPanel::Money(), 0);  // money is not carried between scenes
  BarPanel::SetMoney(70);
  EXPECT_EQ(Text("Bar/Money/Text"), "70");
}

TEST_F(BarPanelTest, ThePurseSpendsAndEarnsTheMoneyOnTheBar) {
  LoadBar();
  Purse::StartWith(120);
  EXPECT_TRUE(Purse::CanAfford(120));  // exactly the price is enough
  EXPECT_FALSE(Purse::CanAfford(121));
  Purse::Spend(80);
  Purse::Earn(25);
  EXPECT_EQ(Purse::Balance(), 65);
  EXPECT_EQ(BarPanel::Money(), 65);
  EXPECT_EQ(Text("Bar/Money/Text"), "65");
  EXPECT_GT(Left("_moneyAnimate"), 0.0f);  // a change pulses like a write of the bar's own
}

TEST_F(BarPanelTest, WithoutABarTheMoneyIsZeroAndAWriteIsReported) {
  Load(json::array({{{"name", "Nothing"}}}));
  Tick();
  EXPECT_EQ(BarPanel::Money(), 0);
  BarPanel::SetMoney(50);
  BarPanel::SetHealth(3);
  EXPECT_EQ(BarPanel::Money(), 0);
  ASSERT_EQ(_errors.size(), 2u) << Joined(_errors);
  EXPECT_NE(_errors[0].find("no resource bar"), std::string::npos) << _errors[0];
}

}  // namespace
}  // namespace tw::game::testing
