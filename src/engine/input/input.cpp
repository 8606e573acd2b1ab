/*
 * Keeps the input of the current and the previous tick and finds pointer edges by comparing them.
 * BeginTick must run once per tick: a second call with the same frame would clear both edges.
 */
#include "engine/input/input.h"

#include "engine/core/static_state.h"

namespace tw {

InputFrame Input::_current;
InputFrame Input::_previous;
bool Input::_pointerWentDown = false;
bool Input::_pointerReleased = false;

void Input::BeginTick(const InputFrame& frame) {
  _previous = std::move(_current);
  _current = frame;
  _pointerWentDown = _current.pointerHeld && !_previous.pointerHeld;
  _pointerReleased = !_current.pointerHeld && _previous.pointerHeld;
}

bool Input::KeyHeld(std::string_view name) { return _current.keysHeld.count(std::string(name)) > 0; }

void Input::Reset() {
  _current = InputFrame{};
  _previous = InputFrame{};
  _pointerWentDown = _pointerReleased = false;
}

TW_STATIC_RESET(Input::Reset)

}  // namespace tw
