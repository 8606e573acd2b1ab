#pragma once

#include <set>
#include <string>
#include <string_view>

#include "engine/core/vec.h"

namespace tw {

// What the player did, as seen in one tick. The platform (mouse, touch, keyboard) or an input
// script fills it at the start of every tick; behaviours read it.
struct InputFrame {
  bool pointerHeld = false;        // the primary pointer (finger or left mouse button) is down
  Vec2 pointerScreen;              // in window pixels, y down
  std::set<std::string> keysHeld;  // key names: "Escape", "F11", "Space", "A", ...
  bool focusLost = false;          // the window lost focus in this tick
};

class Input {
 public:
  // Called once per tick with the new state; edges are found against the previous one.
  static void BeginTick(const InputFrame& frame);

  static bool PointerWentDown() { return _pointerWentDown; }
  static bool PointerHeld() { return _current.pointerHeld; }
  static bool PointerReleased() { return _pointerReleased; }
  static Vec2 PointerScreenPosition() { return _current.pointerScreen; }
  static bool KeyHeld(std::string_view name);
  static bool FocusLost() { return _current.focusLost; }
  static const InputFrame& Current() { return _current; }

  static void Reset();

 private:
  static InputFrame _current;
  static InputFrame _previous;
  static bool _pointerWentDown;
  static bool _pointerReleased;
};

}  // namespace tw
