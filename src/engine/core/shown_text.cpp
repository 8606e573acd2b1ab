/*
 * Finds control characters in text and rewrites them as visible escapes, leaving other bytes
 * alone.
 */
#include "engine/core/shown_text.h"

namespace tw {

namespace {
// Unsigned, because where char is signed a UTF-8 byte of 0x80 or more would be negative and pass
// as below 0x20.
bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}
}  // namespace

std::string WithControlsEscaped(std::string_view text) {
  static const char* const hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (!IsControl(c)) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    // High digit first: a newline, 0x0A, becomes \x0a.
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
  }
  return out;
}

bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    if (IsControl(c)) return true;
  }
  return false;
}

}  // namespace tw
