#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/automation/headless_runner.h"
#include "engine/automation/input_script.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/engine_types.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

// Every operation a ClickReceiver took, as "Entity.Operation argument".
std::vector<std::string> calls;

class ClickReceiver : public Behaviour {
  TW_BEHAVIOUR(ClickReceiver)

 public:
  static void Describe(TypeBuilder<ClickReceiver>& type) {
    type.Operation("Ping", &ClickReceiver::Ping);
    type.Operation("SetCount", &ClickReceiver::SetCount);
    type.Operation("SetLevel", &ClickReceiver::SetLevel);
    type.Operation("SetOn", &ClickReceiver::SetOn);
    type.Operation("SetName", &ClickReceiver::SetName);
    type.Operation("Close", &ClickReceiver::Close);
  }

  void Ping() { Note("Ping"); }
  void SetCount(int count) { Note("SetCount " + std::to_string(count)); }
  void SetLevel(float level) { Note("SetLevel " + std::to_string(level)); }
  void SetOn(bool on) { Note(on ? "SetOn true" : "SetOn false"); }
  void SetName(const std::string& name) { Note("SetName " + name); }
  void Close() {
    Note("Close");
    GetEntity()->Destroy();
  }

 private:
  void Note(const std::string& what) { calls.push_back(GetEntity()->Name() + "." + what); }
};

// At 1280 x 720 the canvas shows at 2/3 scale with no bars; every button in these tests is laid
// out from the canvas's top-left corner.
constexpr Vec2 Inside{150, 100};
constexpr Vec2 Outside{600, 500};

class UIButtonTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::Add<ClickReceiver>();
    calls.clear();
    Screen::SetSize(1280, 720);
    LiveScene();
  }

  // A button with an image and a receiver on its own entity, at reference (100, 100), 300 x 150:
  // window pixels (66.7, 66.7) to (266.7, 166.7).
  UIButton* Button(const char* name, Entity* parent = nullptr, std::string operation = "Ping",
                   ArgumentKind type = ArgumentKind::None, std::string argument = {}) {
    Entity* entity = _scene->CreateEntity(name, parent);
    auto* rect = entity->AddBehaviour<UIRect>();
    rect->SetAnchor(HorizontalAnchor::Left);
    rect->SetVerticalAnchor(VerticalAnchor::Top);
    rect->SetInset({100, 100});
    rect->SetSize({300, 150});
    entity->AddBehaviour<UIImage>()->SetColor({1, 0.5f, 1, 1});
    auto* button = entity->AddBehaviour<UIButton>();
    button->SetOperation(std::move(operation), type, std::move(argument));
    entity->AddBehaviour<ClickReceiver>();
    return button;
  }

  void Pointer(Vec2 window, bool held) {
    _input.pointerScreen = window;
    _input.pointerHeld = held;
    _scene->Tick(1.0 / 60);
  }
  void Tap(Vec2 window) {
    Pointer(window, true);
    Pointer(window, false);
  }

  const DrawItem& ImageItem() {
    _scene->System<RenderSystem>().BuildFrame(_drawn);
    for (const DrawItem& item : _drawn.Items()) {
      if (item.kind == DrawItem::Kind::ScreenSprite) return item;
    }
    ADD_FAILURE() << "no image drawn";
    return _drawn.Items().front();
  }

  DrawList _drawn;
};

TEST_F(UIButtonTest, ClicksOnlyWhenPressAndReleaseAreBothInside) {
  struct Step {
    Vec2 at;
    bool held;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int clicks;
  };
  const Case cases[] = {
      {"press and release inside", {{Inside, true}, {Inside, false}}, 1},
      {"held for a while", {{Inside, true}, {Inside, true}, {Inside, true}, {Inside, false}}, 1},
      {"dragged off, released outside", {{Inside, true}, {Outside, true}, {Outside, false}}, 0},
      {"dragged off and back", {{Inside, true}, {Outside, true}, {Inside, true}, {Inside, false}}, 1},
      {"pressed outside, released inside", {{Outside, true}, {Inside, true}, {Inside, false}}, 0},
      {"press inside, release just past the edge", {{Inside, true}, {{267.5f, 100}, false}}, 0},
  };
  Button("Play");
  Pointer(Outside, false);
  for (const Case& c : cases) {
    calls.clear();
    for (const Step& step : c.steps) Pointer(step.at, step.held);
    EXPECT_EQ(static_cast<int>(calls.size()), c.clicks) << c.name;
  }
  EXPECT_TRUE(_errors.empty()) << _errors.front();
}

TEST_F(UIButtonTest, PressedLookShowsWhileHeldOverTheButtonOnly) {
  Sprite normal;
  Sprite pressed;
  UIButton* button = Button("Play");
  button->GetEntity()->GetBehaviour<UIImage>()->SetSprite(&normal);
  button->SetPressedSprite(&pressed);
  button->SetPressedColor({0.5f, 0.5f, 0.5f, 0.5f});

  Pointer(Inside, true);
  EXPECT_TRUE(button->ShowsPressed());
  EXPECT_EQ(ImageItem().sprite, &pressed);
  EXPECT_EQ(ImageItem().color, (Color{0.5f, 0.25f, 0.5f, 0.5f}));  // the image's colour, tinted

  Pointer(Outside, true);
  EXPECT_FALSE(button->ShowsPressed());
  EXPECT_EQ(ImageItem().sprite, &normal);
  EXPECT_EQ(ImageItem().color, (Color{1, 0.5f, 1, 1}));
  EXPECT_EQ(_scene->System<UISystem>().PressedButton(), button);  // still the press's button

  Pointer(Outside, false);
  EXPECT_EQ(_scene->System<UISystem>().PressedButton(), nullptr);
  EXPECT_TRUE(calls.empty());
}

TEST_F(UIButtonTest, NotInteractableHasNoPressedLookAndNoClick) {
  UIButton* button = Button("Play");
  button->SetInteractable(false);
  Pointer(Inside, true);
  EXPECT_FALSE(button->ShowsPressed());
  EXPECT_EQ(ImageItem().color, (Color{1, 0.5f, 1, 1}));
  Pointer(Inside, false);
  EXPECT_TRUE(calls.empty());

  // Made inert in the middle of a press: the press ends without a click.
  button->SetInteractable(true);
  Pointer(Inside, true);
  button->SetInteractable(false);
  Pointer(Inside, false);
  EXPECT_TRUE(calls.empty());
}

TEST_F(UIButtonTest, TheTopmostShownButtonTakesThePress) {
  UIButton* under = Button("Under");
  UIButton* over = Button("Over");
  Tap(Inside);
  EXPECT_EQ(calls, std::vector<std::string>{"Over.Ping"});

  // Greyed out, it is still what the player sees there: the press does nothing, and nothing
  // beneath hears it.
  calls.clear();
  over->SetInteractable(false);
  Tap(Inside);
  EXPECT_TRUE(calls.empty());

  // A child draws after its parent, so it is on top of it; hidden ones take nothing.
  calls.clear();
  over->GetEntity()->SetActive(false);
  auto* inner = Button("Inner", under->GetEntity());
  inner->GetEntity()->GetBehaviour<UIRect>()->SetInset({20, 20});
  Tap(Inside);
  EXPECT_EQ(calls, std::vector<std::string>{"Inner.Ping"});
}

// What lies on top under the finger takes the press: a picture or panel drawn over a button hides
// it from the finger as from the eye, unless it is marked to let presses through; a label never
// takes one; a press on a button's own picture or icon is the button's.
TEST_F(UIButtonTest, ThePressGoesToWhatIsDrawnOnTop) {
  struct Case {
    const char* name;
    bool overIsImage;    // an image above the button (else a label)
    bool blocks;         // the image's _blocksPresses
    bool childOfButton;  // the image is the button's own child (its icon)
    std::vector<std::string> calls;
    bool taken;  // TakesPressAt: the world beneath must not hear it
  };
  const Case cases[] = {
      {"a panel over the button", true, true, false, {}, true},
      {"a see-through banner over the button", true, false, false, {"Under.Ping"}, true},
      {"a label over the button", false, true, false, {"Under.Ping"}, true},
      {"the button's own icon", true, true, true, {"Under.Ping"}, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    UIButton* under = Button("Under");
    Entity* over = _scene->CreateEntity("Over", c.childOfButton ? under->GetEntity() : nullptr);
    auto* rect = over->AddBehaviour<UIRect>();
    rect->SetAnchor(HorizontalAnchor::Left);
    rect->SetVerticalAnchor(VerticalAnchor::Top);
    rect->SetSize({1920, 1080});
    if (c.overIsImage)
      over->AddBehaviour<UIImage>()->SetBlocksPresses(c.blocks);
    else
      over->AddBehaviour<UILabel>();
    UISystem& ui = _scene->System<UISystem>();
    EXPECT_EQ(ui.ButtonAt(Inside) != nullptr, !c.calls.empty()) << c.name;
    EXPECT_EQ(ui.TakesPressAt(Inside), c.taken) << c.name;
    EXPECT_EQ(ui.CoveringEntity(*under->GetEntity(), Inside) != nullptr, c.calls.empty()) << c.name;
    Tap(Inside);
    EXPECT_EQ(calls, c.calls) << c.name;
  }
  // Away from every element nothing takes the press: it is the world's.
  TearDown();
  SetUp();
  Button("Alone");
  EXPECT_FALSE(_scene->System<UISystem>().TakesPressAt(Outside));
}

TEST_F(UIButtonTest, AClickCallsTheOperationWithEachKindOfArgument) {
  struct Case {
    const char* operation;
    ArgumentKind type;
    const char* argument;
    std::string call;
  };
  const Case cases[] = {
      {"Ping", ArgumentKind::None, "", "Button.Ping"},
      {"SetCount", ArgumentKind::Int, "-7", "Button.SetCount -7"},
      {"SetLevel", ArgumentKind::Float, "2.5", "Button.SetLevel 2.500000"},
      {"SetLevel", ArgumentKind::Int, "3", "Button.SetLevel 3.000000"},  // a whole number is a fine float
      {"SetOn", ArgumentKind::Bool, "true", "Button.SetOn true"},
      {"SetOn", ArgumentKind::Bool, "false", "Button.SetOn false"},
      {"SetName", ArgumentKind::String, "deep sea", "Button.SetName deep sea"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Button("Button", nullptr, c.operation, c.type, c.argument);
    Pointer(Outside, false);
    Tap(Inside);
    EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.operation << " " << c.argument;
    EXPECT_TRUE(_errors.empty()) << _errors.front();
  }
}

TEST_F(UIButtonTest, AMisconfiguredButtonIsReportedAtStartAndItsClicksDoNothing) {
  struct Case {
    const char* operation;
    ArgumentKind type;
    const char* argument;
    std::string message;
  };
  const Case cases[] = {
      {"", ArgumentKind::None, "", "has no _operation"},
      {"Launch", ArgumentKind::None, "", "'Menu/Button' has no behaviour with an operation 'Launch'"},
      {"SetCount", ArgumentKind::String, "7",
       "ClickReceiver.SetCount on 'Menu/Button' takes an int, but _argumentType is \"string\""},
      {"Ping", ArgumentKind::Int, "1",
       "ClickReceiver.Ping on 'Menu/Button' takes no argument, but _argumentType is \"int\""},
      {"SetCount", ArgumentKind::Int, "seven", "_argument \"seven\" is not a whole number"},
      {"SetCount", ArgumentKind::Int, "7.5", "_argument \"7.5\" is not a whole number"},
      {"SetLevel", ArgumentKind::Float, "fast", "_argument \"fast\" is not a number"},
      {"SetOn", ArgumentKind::Bool, "yes", "_argument \"yes\" is not true or false"},
      {"Ping", ArgumentKind::None, "now", "_argument \"now\" is given, but _argumentType \"none\" takes none"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Button("Button", _scene->CreateEntity("Menu"), c.operation, c.type, c.argument);
    Pointer(Outside, false);
    ASSERT_EQ(_errors.size(), 1u) << c.message;
    EXPECT_TRUE(_errors[0].starts_with("Menu/Button: UIButton ")) << _errors[0];
    EXPECT_NE(_errors[0].find(c.message), std::string::npos) << _errors[0];

    Tap(Inside);
    EXPECT_TRUE(calls.empty()) << c.message;
    ASSERT_EQ(_errors.size(), 2u) << c.message;
    EXPECT_NE(_errors[1].find("the click does nothing"), std::string::npos) << _errors[1];
  }
}

TEST_F(UIButtonTest, ATargetElsewhereTakesTheClickAndAGoneTargetIsAnError) {
  Entity* game = _scene->CreateEntity("Game");
  game->AddBehaviour<ClickReceiver>();
  UIButton* button = Button("Pause");
  button->SetTarget(game->Handle());
  Tap(Inside);
  EXPECT_EQ(calls, std::vector<std::string>{"Game.Ping"});

  calls.clear();
  game->Destroy();
  Tap(Inside);
  EXPECT_TRUE(calls.empty());  // not handed to the button's own receiver instead
  ASSERT_EQ(_errors.size(), 1u);
  EXPECT_NE(_errors[0].find("its _target is gone"), std::string::npos) << _errors[0];
}

TEST_F(UIButtonTest, AButtonThatDestroysItselfWhenClickedLeavesTheRestWorking) {
  Button("Under");
  Button("Dialog", nullptr, "Close");
  Tap(Inside);
  EXPECT_EQ(calls, std::vector<std::string>{"Dialog.Close"});
  EXPECT_EQ(_scene->Find("Dialog"), nullptr);

  calls.clear();
  Tap(Inside);
  EXPECT_EQ(calls, std::vector<std::string>{"Under.Ping"});
}

TEST_F(UIButtonTest, TheScriptClicksTheCentreOfActiveElementsOnly) {
  Entity* menu = _scene->CreateEntity("Menu");
  Button("Play", menu);
  Button("Hidden", menu)->GetEntity()->SetActive(false);
  _scene->CreateEntity("Plain", menu);

  const std::optional<Vec2> centre = UISystem::ClickPoint(*_scene->Find("Menu/Play"));
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 500.0f / 3, 1e-3);
  EXPECT_NEAR(centre->y, 350.0f / 3, 1e-3);
  EXPECT_FALSE(UISystem::ClickPoint(*_scene->Find("Menu/Hidden")).has_value());
  EXPECT_FALSE(UISystem::ClickPoint(*_scene->Find("Menu/Plain")).has_value());

  // Through the runner, as a script runs: the press goes down the same path a finger takes.
  struct Run {
    const char* script;
    int exitCode;
    std::vector<std::string> calls;
  };
  const Run runs[] = {
      {"click Menu/Play\n", 0, {"Play.Ping"}},
      {"click Menu/Hidden\n", 1, {}},
      {"click Menu/Plain\n", 1, {}},
  };
  for (const Run& run : runs) {
    calls.clear();
    HeadlessRunner::Options options;
    options.script = ParseInputScript(run.script, "ui.txt").commands;
    options.scriptName = "ui.txt";
    options.hasScript = true;
    HeadlessRunner runner(*_scene, nullptr, options);
    EXPECT_EQ(runner.Run(), run.exitCode) << run.script;
    EXPECT_EQ(calls, run.calls) << run.script;
  }
}

// A script's click presses where a finger would, so a button under a panel is as out of reach
// for it as for the player, and the failure says what covers it.
TEST_F(UIButtonTest, TheScriptCannotClickACoveredButtonAndSaysWhatCoversIt) {
  Entity* menu = _scene->CreateEntity("Menu");
  Button("Play", menu);
  Entity* panel = _scene->CreateEntity("Panel", menu);
  panel->AddBehaviour<UIRect>()->SetSize({1920, 1080});
  panel->AddBehaviour<UIImage>();
  Button("Close", panel)->GetEntity()->GetBehaviour<UIRect>()->SetInset({1500, 100});

  HeadlessRunner::Options options;
  options.script = ParseInputScript("click Menu/Play\nclick Menu/Panel/Close\n", "ui.txt").commands;
  options.scriptName = "ui.txt";
  options.hasScript = true;
  HeadlessRunner runner(*_scene, nullptr, options);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runner.Run(), 1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("ui.txt:1: click: 'Menu/Play' is covered by 'Menu/Panel'"), std::string::npos) << said;
  EXPECT_EQ(calls, std::vector<std::string>{"Close.Ping"});  // the panel's own button is on top
}

}  // namespace
}  // namespace tw
