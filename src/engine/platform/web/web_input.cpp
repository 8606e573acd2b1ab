/*
 * Gathers the browser's mouse, touch, key, focus and visibility events into one input frame, read
 * tick by tick. The callbacks turn positions into canvas pixels and call the methods below, which
 * merge the mouse and the first finger into a single pointer. A press or key released before a
 * tick has seen it stays held, and BeginTick lets go of it afterwards. BeginTick must therefore
 * run after a tick has read the frame and before the events meant for the next.
 */
#include "engine/platform/web/web_input.h"

#include <emscripten/html5.h>

#include <cctype>

namespace tw {

namespace {

WebInput& Of(void* user) { return *static_cast<WebInput*>(user); }

Vec2 At(WebInput& input, double cssX, double cssY) {
  // A canvas of 1600 pixels shown 800 CSS pixels wide has a scale of 2, so a click at 100 lands on
  // pixel 200.
  const Vec2 scale = input.PixelsPerCssPixel();
  return {static_cast<float>(cssX) * scale.x, static_cast<float>(cssY) * scale.y};
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
  // Only the main button presses or releases. A move is let through whatever its button field
  // holds, as that says nothing about a move.
  if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  const Vec2 at = At(Of(user), event->targetX, event->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) Of(user).Press(at);
  if (type == EMSCRIPTEN_EVENT_MOUSEUP) Of(user).Release(at);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) Of(user).Move(at);
  return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    // The event also lists fingers that did not change; acting on those would repeat old touches.
    if (!touch.isChanged) continue;
    const Vec2 at = At(Of(user), touch.targetX, touch.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: Of(user).FingerDown(touch.identifier, at); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: Of(user).FingerMoved(touch.identifier, at); break;
      default: Of(user).FingerUp(touch.identifier, at); break;  // ended or cancelled
    }
  }
  // Handled: no scrolling, zooming or made-up mouse events after it.
  return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
  const std::string name = WebInput::KeyName(event->key);
  if (name.empty()) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    // Repeats are dropped, so a key still down when LoseFocus lets go of it is not pressed again
    // by them.
    if (!event->repeat) Of(user).KeyDown(name);
  } else {
    Of(user).KeyUp(name);
  }
  // The browser keeps its own keys (reload, full screen, the developer tools).
  return name == "Escape" || name == "Space";
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
  Of(user).LoseFocus();
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
  Of(user).SetHidden(event->hidden != 0);
  return EM_FALSE;
}

}  // namespace

WebInput::WebInput(const std::string& selector) : _selector(selector) {
  const char* canvas = _selector.c_str();
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouse);
  // Releases and moves from the whole page: a drag may end off the canvas.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(canvas, this, EM_TRUE, OnMouse);
  // Touch events go to the element the touch began on, even when the finger slides off it, so the
  // canvas is enough.
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  // The event reports changes only, so a page opened in a background tab has to be asked for its
  // state once; _onHidden is not called for it.
  EmscriptenVisibilityChangeEvent state{};
  if (emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS) _hidden = state.hidden != 0;
}

// The browser holds the address of this object until a null callback takes each handler off; one
// left behind would be called with a destroyed object. The targets must match the constructor's.
WebInput::~WebInput() {
  const char* canvas = _selector.c_str();
  emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
}

Vec2 WebInput::PixelsPerCssPixel() const {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(_selector.c_str(), &cssWidth, &cssHeight);
  int width = 0, height = 0;
  emscripten_get_canvas_element_size(_selector.c_str(), &width, &height);
  // An element with no laid-out size would divide by zero, so its scale is 1.
  return {cssWidth > 0 ? static_cast<float>(width / cssWidth) : 1.0f,
          cssHeight > 0 ? static_cast<float>(height / cssHeight) : 1.0f};
}

void WebInput::BeginTick() {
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

void WebInput::Press(Vec2 at) {
  if (_finger) return;  // a finger is the pointer already
  _mouseDown = true;
  _frame.pointerScreen = at;
  _frame.pointerHeld = true;
  _pressedThisTick = true;
  // A second press before the tick takes back the pending release, or BeginTick would let go of a
  // button still down.
  _releaseNextTick = false;
}

void WebInput::Move(Vec2 at) {
  // A press and its release between two ticks keep the press's point for the tick that sees them.
  if (_finger || _pressedThisTick) return;
  _frame.pointerScreen = at;
}

void WebInput::Release(Vec2 at) {
  // _mouseDown is set only by a press that was taken, so a release is ignored when its press began
  // off the canvas or while a finger was the pointer.
  if (_finger || !_mouseDown) return;
  _mouseDown = false;
  if (!_pressedThisTick) _frame.pointerScreen = at;
  if (!_frame.pointerHeld) return;
  // Down and up between the same two ticks: pointerHeld stays true for the coming tick, and the
  // next BeginTick clears it.
  if (_pressedThisTick) {
    _releaseNextTick = true;
  } else {
    _frame.pointerHeld = false;
  }
}

void WebInput::FingerDown(long finger, Vec2 at) {
  if (_finger || _mouseDown) return;  // a second finger is not the pointer
  _finger = finger;
  _frame.pointerScreen = at;
  _frame.pointerHeld = true;
  _pressedThisTick = true;
  _releaseNextTick = false;
}

void WebInput::FingerMoved(long finger, Vec2 at) {
  if (_finger != finger || _pressedThisTick) return;
  _frame.pointerScreen = at;
}

void WebInput::FingerUp(long finger, Vec2 at) {
  if (_finger != finger) return;
  // A second finger still down does not take over; the pointer waits for a new touch or click.
  _finger.reset();
  if (!_pressedThisTick) _frame.pointerScreen = at;
  if (!_frame.pointerHeld) return;
  if (_pressedThisTick) {
    _releaseNextTick = true;
  } else {
    _frame.pointerHeld = false;
  }
}

void WebInput::KeyDown(const std::string& name) {
  _frame.keysHeld.insert(name);
  _keysDownThisTick.insert(name);
  // Down, up and down again before a tick must end as held, so the pending release is taken back.
  _keysUpNextTick.erase(name);
}

void WebInput::KeyUp(const std::string& name) {
  if (_keysDownThisTick.contains(name)) {
    _keysUpNextTick.insert(name);
  } else {
    _frame.keysHeld.erase(name);
  }
}

void WebInput::LoseFocus() {
  // The releases will go elsewhere: let go of everything now.
  _frame.focusLost = true;
  _frame.pointerHeld = false;
  _frame.keysHeld.clear();
  // A release that still arrives now finds _finger empty or _mouseDown false and does nothing.
  _finger.reset();
  _mouseDown = false;
  _releaseNextTick = false;
  _keysUpNextTick.clear();
}

void WebInput::SetHidden(bool hidden) {
  // Input is let go of and _hidden is set before _onHidden runs, so the callback finds the new
  // state; a report of the same state calls nothing.
  if (hidden && !_hidden) LoseFocus();
  const bool changed = hidden != _hidden;
  _hidden = hidden;
  if (changed && _onHidden) _onHidden(hidden);
}

std::string WebInput::KeyName(const std::string& key) {
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c == ' ') return "Space";
    // Letters become capitals, so a and A name the same key, and letting go of Shift first does
    // not leave the letter held.
    if (std::isalpha(c)) return std::string(1, static_cast<char>(std::toupper(c)));
    if (c < 0x80 && std::isgraph(c)) return key;
    return {};
  }
  if (key == "Enter") return "Return";
  if (key == "ArrowLeft") return "Left";
  if (key == "ArrowRight") return "Right";
  if (key == "ArrowUp") return "Up";
  if (key == "ArrowDown") return "Down";
  if (key == "Escape" || key == "Tab" || key == "Backspace" || key == "Delete" || key == "Home" || key == "End") return key;
  // A digit must follow the F: F5 passes, a name like Fn does not.
  if (key.size() >= 2 && key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1]))) return key;
  return {};
}

}  // namespace tw
