#pragma once

#include <string>
#include <string_view>

namespace tw {

// `text` with each control character (below 0x20, and 0x7F) written as \xNN, so that a name or
// path with a NUL, a newline or an escape in it shows whole on one line of a message, and shows
// what is there.
std::string WithControlsEscaped(std::string_view text);

// Whether `text` has a character that WithControlsEscaped would escape.
bool HasControlCharacter(std::string_view text);

}  // namespace tw
