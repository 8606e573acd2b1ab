// SDL's mouse, touch, key and focus events as the ticks see them.
#define SDL_MAIN_HANDLED
#include "engine/platform/sdl/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tw {
namespace {

// SDL_Event is a union, and motion and button events lay out their fields differently, so the
// position must go into the member that matches the type. A nonzero `which` lets a test pass
// SDL_TOUCH_MOUSEID, the id SDL gives mouse events it makes from touches.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
    event.motion.which = which;
  } else {
    event.button.x = x;
    event.button.y = y;
    event.button.button = button;
    event.button.which = which;
  }
  return event;
}

// Touch positions are fractions of the window from 0 to 1, not pixels, unlike the mouse
// coordinates above.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

// A nonzero repeat marks the key-down events the system sends while a key stays down.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.repeat = repeat;
  return event;
}

// The outer type is the same for window events in general; which one it is goes in the inner event
// field.
SDL_Event Window(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

// Feeds each tick's events to a 1280 x 720 drawable shown in a window of `perPoint` pixels a point.
class SdlInputTest : public ::testing::Test {
 protected:
  // BeginTick comes before the events, so whatever lasts a single tick is dropped before new input
  // arrives. The result is a reference, not a copy: read it before calling Tick again.
  const InputFrame& Tick(const std::vector<SDL_Event>& events, float perPoint = 1) {
    _input.BeginTick();
    for (const SDL_Event& event : events) _input.Handle(event, perPoint, perPoint, 1280, 720);
    return _input.Frame();
  }
  // GoogleTest builds a new fixture for each test, so held buttons and keys carry over between the
  // ticks of one test but not into the next.
  SdlInput _input;
};

TEST_F(SdlInputTest, AClickInsideOneTickIsHeldForThatTickAtWhereItPressed) {
  const InputFrame& frame = Tick({Mouse(SDL_MOUSEMOTION, 10, 10), Mouse(SDL_MOUSEBUTTONDOWN, 300, 200),
                                  Mouse(SDL_MOUSEMOTION, 310, 205), Mouse(SDL_MOUSEBUTTONUP, 310, 205)});
  EXPECT_TRUE(frame.pointerHeld);
  // The press position wins over the later motion and release at (310, 205), so a quick click hits
  // what was under it when it went down.
  EXPECT_EQ(frame.pointerScreen, (Vec2{300, 200}));
  EXPECT_FALSE(Tick({}).pointerHeld);
}

TEST_F(SdlInputTest, ADragFollowsTheMouseAndOnlyTheLeftButtonIsThePointer) {
  EXPECT_TRUE(Tick({Mouse(SDL_MOUSEBUTTONDOWN, 100, 100)}).pointerHeld);
  const InputFrame& moved = Tick({Mouse(SDL_MOUSEMOTION, 150, 120), Mouse(SDL_MOUSEBUTTONDOWN, 150, 120, SDL_BUTTON_RIGHT)});
  EXPECT_TRUE(moved.pointerHeld);
  EXPECT_EQ(moved.pointerScreen, (Vec2{150, 120}));
  EXPECT_TRUE(Tick({Mouse(SDL_MOUSEBUTTONUP, 150, 120, SDL_BUTTON_RIGHT)}).pointerHeld);
  // No motion event precedes this release, so the new position has to come from the button event
  // itself.
  const InputFrame& released = Tick({Mouse(SDL_MOUSEBUTTONUP, 160, 130)});
  EXPECT_FALSE(released.pointerHeld);
  EXPECT_EQ(released.pointerScreen, (Vec2{160, 130}));
}

TEST_F(SdlInputTest, MouseCoordinatesAreScaledToDrawablePixelsOnAHighDpiScreen) {
  const InputFrame& frame = Tick({Mouse(SDL_MOUSEBUTTONDOWN, 320, 180)}, 2);
  // Two pixels a point: 320 x 2 = 640 and 180 x 2 = 360.
  EXPECT_EQ(frame.pointerScreen, (Vec2{640, 360}));
}

TEST_F(SdlInputTest, TheFirstFingerIsThePointerAndTheMouseSdlMakesOfItIsIgnored) {
  const InputFrame& down =
      Tick({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
  EXPECT_TRUE(down.pointerHeld);
  // 0.5 x 1280 = 640 and 0.25 x 720 = 180. Had the mouse event counted, the pointer would be at
  // (5, 5).
  EXPECT_EQ(down.pointerScreen, (Vec2{640, 180}));
  // A second finger neither moves nor ends the pointer.
  const InputFrame& second = Tick({Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f),
                                   Finger(SDL_FINGERUP, 8, 0.8f, 0.8f), Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f)});
  EXPECT_TRUE(second.pointerHeld);
  // Finger 7 is still followed after finger 8 lifts: 0.25 x 1280 = 320 and 0.5 x 720 = 360.
  EXPECT_EQ(second.pointerScreen, (Vec2{320, 360}));
  const InputFrame& up =
      Tick({Finger(SDL_FINGERUP, 7, 0.25f, 0.5f), Mouse(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
  EXPECT_FALSE(up.pointerHeld);
  // A quick tap is held for its tick, like a quick click.
  EXPECT_TRUE(Tick({Finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f), Finger(SDL_FINGERUP, 9, 0.1f, 0.1f)}).pointerHeld);
  EXPECT_FALSE(Tick({}).pointerHeld);
}

TEST_F(SdlInputTest, KeysAreHeldByTheNamesScriptsUse) {
  const std::vector<std::pair<SDL_Keycode, std::string>> keys = {
      {SDLK_ESCAPE, "Escape"}, {SDLK_F11, "F11"},       {SDLK_SPACE, "Space"}, {SDLK_a, "A"},
      {SDLK_z, "Z"},           {SDLK_RETURN, "Return"}, {SDLK_LEFT, "Left"},   {SDLK_UP, "Up"}};
  for (const auto& [key, name] : keys) {
    SCOPED_TRACE(name);
    // Comparing whole sets also catches a key left over from the previous round of the loop.
    EXPECT_EQ(Tick({Key(SDL_KEYDOWN, key)}).keysHeld, std::set<std::string>{name});
    EXPECT_EQ(Tick({Key(SDL_KEYDOWN, key, 1)}).keysHeld, std::set<std::string>{name}) << "a repeat changes nothing";
    EXPECT_TRUE(Tick({Key(SDL_KEYUP, key)}).keysHeld.empty());
  }
  // Pressed and let go between two ticks: held for one.
  EXPECT_EQ(Tick({Key(SDL_KEYDOWN, SDLK_SPACE), Key(SDL_KEYUP, SDLK_SPACE)}).keysHeld, std::set<std::string>{"Space"});
  EXPECT_TRUE(Tick({}).keysHeld.empty());
}

TEST_F(SdlInputTest, LosingFocusIsSeenForOneTickAndLetsGoOfEverything) {
  // Neither the button nor the key gets a release event, so only the focus loss can let go of
  // them.
  Tick({Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), Key(SDL_KEYDOWN, SDLK_a)});
  const InputFrame& lost = Tick({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_TRUE(lost.focusLost);
  EXPECT_FALSE(lost.pointerHeld);
  EXPECT_TRUE(lost.keysHeld.empty());
  EXPECT_FALSE(Tick({}).focusLost);
}

}  // namespace
}  // namespace tw
