/*
 * Gathers SDL events into one InputFrame that is read once a tick. Handle sorts the events into
 * Press, Release, KeyDown and KeyUp, and a release in the same tick as its press is put off until
 * the next BeginTick. BeginTick therefore has to run before each tick's events, or a released key
 * or pointer would stay held.
 */
#include "engine/platform/sdl/sdl_input.h"

#include <SDL.h>

namespace tw {

void SdlInput::BeginTick() {
  if (_releaseNextTick) {
    _frame.pointerHeld = false;
    _releaseNextTick = false;
  }
  for (const std::string& key : _keysUpNextTick) _frame.keysHeld.erase(key);
  _keysUpNextTick.clear();
  _keysDownThisTick.clear();
  _pressedThisTick = false;
  _frame.focusLost = false;
}

void SdlInput::Press(Vec2 at) {
  _frame.pointerScreen = at;
  _frame.pointerHeld = true;
  _pressedThisTick = true;
  // A second press within the tick cancels the release put off for the first, so the pointer stays
  // held.
  _releaseNextTick = false;
}

void SdlInput::Release() {
  // Nothing is held after the focus was lost, so a release that still arrives is ignored.
  if (!_frame.pointerHeld) return;
  if (_pressedThisTick) {
    _releaseNextTick = true;
  } else {
    _frame.pointerHeld = false;
  }
}

void SdlInput::KeyDown(const std::string& name) {
  _frame.keysHeld.insert(name);
  _keysDownThisTick.insert(name);
  // Pressed again before its delayed release took effect: the key is held, so that release must
  // not happen.
  _keysUpNextTick.erase(name);
}

void SdlInput::KeyUp(const std::string& name) {
  if (_keysDownThisTick.contains(name)) {
    _keysUpNextTick.insert(name);
  } else {
    _frame.keysHeld.erase(name);
  }
}

void SdlInput::Handle(const SDL_Event& event, float pixelsPerPointX, float pixelsPerPointY, int drawableWidth,
                      int drawableHeight) {
  // The mouse comes in window coordinates: 100 at 2 pixels a point is 200. A finger comes as a
  // fraction: 0.5 of a 1920-pixel width is 960.
  const auto mouseAt = [&](int x, int y) {
    return Vec2{static_cast<float>(x) * pixelsPerPointX, static_cast<float>(y) * pixelsPerPointY};
  };
  const auto fingerAt = [&](float x, float y) {
    return Vec2{x * static_cast<float>(drawableWidth), y * static_cast<float>(drawableHeight)};
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports a touch as the mouse; the finger events below already count it.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || _finger) break;
      Press(mouseAt(event.button.x, event.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || _finger) break;
      if (!_pressedThisTick) _frame.pointerScreen = mouseAt(event.button.x, event.button.y);
      Release();
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || _finger) break;
      // A press and its release between two ticks keep the press's point for the tick that sees them.
      if (!_pressedThisTick) _frame.pointerScreen = mouseAt(event.motion.x, event.motion.y);
      break;
    case SDL_FINGERDOWN:
      if (_finger) break;  // a second finger is not the pointer
      _finger = event.tfinger.fingerId;
      Press(fingerAt(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      // With no finger down `_finger` is empty and equals no id, so stray motions are ignored as
      // well.
      if (_finger != event.tfinger.fingerId || _pressedThisTick) break;
      _frame.pointerScreen = fingerAt(event.tfinger.x, event.tfinger.y);
      break;
    case SDL_FINGERUP:
      if (_finger != event.tfinger.fingerId) break;
      _finger.reset();
      if (!_pressedThisTick) _frame.pointerScreen = fingerAt(event.tfinger.x, event.tfinger.y);
      Release();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const std::string name = SDL_GetKeyName(event.key.keysym.sym);
      if (name.empty()) break;  // a key SDL cannot name cannot be asked for either
      if (event.type == SDL_KEYUP) {
        KeyUp(name);
      } else if (event.key.repeat == 0) {
        // Repeats are left out because they would mark a long-held key as pressed this tick and
        // delay its release.
        KeyDown(name);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The releases will go to another window: let go of everything now.
        _frame.focusLost = true;
        _frame.pointerHeld = false;
        _frame.keysHeld.clear();
        // Later events of a finger still down no longer match and are ignored until a new touch.
        _finger.reset();
        // Everything is released already, so a delayed release has nothing left to end and could
        // only cut short a later press.
        _releaseNextTick = false;
        _keysUpNextTick.clear();
      }
      break;
    default: break;
  }
}

}  // namespace tw
