#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "engine/input/input.h"

namespace tw {

// Turns the page's pointer, touch and key events into the state of one tick, as the window's
// input does: one finger (or the left mouse button) is the primary pointer, a second finger is
// not; keys are held by the names the window build gives them ("Escape", "Space", "A", "Return",
// "Left"); a press and release that both fall between two ticks still show as held for one tick.
// The page going out of sight or losing the focus lets go of everything and reports the focus
// lost, so a level pauses as it does when its window loses the focus. The events' default actions
// (scrolling, zooming, the long-press menu, the mouse events a browser makes up after a touch) are
// stopped on the canvas.
class WebInput {
 public:
  // Listens on the canvas whose CSS selector is given, and on the page for keys and visibility.
  explicit WebInput(const std::string& selector);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // Before the events of a new tick: ends the one-tick presses and the focus-lost flag.
  void BeginTick();
  const InputFrame& Frame() const { return _frame; }
  // Whether the page is out of sight (another tab, the phone locked).
  bool Hidden() const { return _hidden; }
  // Told at once when the page goes out of sight or comes back, between frames: the browser gives
  // a hidden page no frames to notice it in.
  void OnHidden(std::function<void(bool hidden)> listener) { _onHidden = std::move(listener); }

  // The event handlers, in canvas pixels (the drawing buffer's, not the page's CSS pixels).
  void Press(Vec2 at);
  void Move(Vec2 at);
  void Release(Vec2 at);
  void FingerDown(long finger, Vec2 at);
  void FingerMoved(long finger, Vec2 at);
  void FingerUp(long finger, Vec2 at);
  void KeyDown(const std::string& name);
  void KeyUp(const std::string& name);
  void LoseFocus();
  void SetHidden(bool hidden);
  // Canvas pixels for one CSS pixel of the page.
  Vec2 PixelsPerCssPixel() const;

  // The window build's name for a key the browser names `key` (KeyboardEvent.key); empty for
  // one it has no name for.
  static std::string KeyName(const std::string& key);

 private:
  std::string _selector;
  InputFrame _frame;
  bool _pressedThisTick = false;
  bool _releaseNextTick = false;
  std::set<std::string> _keysDownThisTick;
  std::set<std::string> _keysUpNextTick;
  std::optional<long> _finger;
  bool _mouseDown = false;
  bool _hidden = false;
  std::function<void(bool)> _onHidden;
};

}  // namespace tw
