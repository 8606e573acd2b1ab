#pragma once

#include <cstddef>
#include <string_view>

namespace tw {

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the byte there starts none
// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

// Where the first byte that is not part of well-formed UTF-8 stands, or npos.
std::size_t FirstInvalidUtf8(std::string_view text);

}  // namespace tw
