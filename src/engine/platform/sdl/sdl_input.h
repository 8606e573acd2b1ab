#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "engine/input/input.h"

union SDL_Event;

namespace tw {

// Turns SDL's input events into the state of one tick. The left mouse button and a finger are
// the same primary pointer; keys are held by their SDL names ("Escape", "F11", "Space", "A",
// "Return", "Left"). A press and release that both fall between two ticks still show as held
// for one tick, so a quick tap is never lost.
class SdlInput {
 public:
  // Before the events of a new tick: ends the one-tick presses and the focus-lost flag.
  void BeginTick();
  // `pixelsPerPoint`: the drawable's pixels per window coordinate (2 on a high-DPI screen);
  // `drawableWidth/Height`: where a finger's 0..1 coordinates map to.
  void Handle(const SDL_Event& event, float pixelsPerPointX, float pixelsPerPointY, int drawableWidth, int drawableHeight);
  const InputFrame& Frame() const { return _frame; }

 private:
  void Press(Vec2 at);
  void Release();
  void KeyDown(const std::string& name);
  void KeyUp(const std::string& name);

  InputFrame _frame;
  bool _pressedThisTick = false;
  bool _releaseNextTick = false;
  std::set<std::string> _keysDownThisTick;
  std::set<std::string> _keysUpNextTick;
  std::optional<std::int64_t> _finger;  // the finger that is the pointer, while one is down
};

}  // namespace tw
