/*
 * Holds the picture's size in static state, raising each side to at least 1: 0 x 0 becomes 1 x 1.
 */
#include "engine/render/screen.h"

#include <algorithm>

#include "engine/core/static_state.h"

namespace tw {

int Screen::_width = DefaultWidth;
int Screen::_height = DefaultHeight;

void Screen::SetSize(int width, int height) {
  _width = std::max(1, width);
  _height = std::max(1, height);
}

void Screen::Reset() {
  _width = DefaultWidth;
  _height = DefaultHeight;
}

TW_STATIC_RESET(Screen::Reset)

}  // namespace tw
