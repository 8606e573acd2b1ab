#pragma once

#include <charconv>
#include <system_error>
#include <type_traits>

namespace tw {

// Numbers to and from text alike wherever the program is built: std::from_chars and
// std::to_chars, and where the C++ library has them for integers only (the browser build's), the
// C library's conversions held to the same rules (no leading space or plus sign, no hex; the
// shortest text that reads back as the same number).
std::from_chars_result ParseFloating(const char* first, const char* last, double& value);
std::from_chars_result ParseFloating(const char* first, const char* last, float& value);
std::to_chars_result FormatShortest(char* first, char* last, double value);
std::to_chars_result FormatShortest(char* first, char* last, float value);
std::to_chars_result FormatFixed(char* first, char* last, double value, int decimals);

// The C library's conversions held to those rules: what the functions above are where the C++
// library lacks floating-point from_chars. Built everywhere, so the tests hold them to the C++
// library's own.
namespace c_library_numbers {
std::from_chars_result ParseFloating(const char* first, const char* last, double& value);
std::from_chars_result ParseFloating(const char* first, const char* last, float& value);
std::to_chars_result FormatShortest(char* first, char* last, double value);
std::to_chars_result FormatShortest(char* first, char* last, float value);
std::to_chars_result FormatFixed(char* first, char* last, double value, int decimals);
}  // namespace c_library_numbers

// from_chars for any number type.
template <class N> std::from_chars_result ParseNumber(const char* first, const char* last, N& value) {
  if constexpr (std::is_floating_point_v<N>) {
    return ParseFloating(first, last, value);
  } else {
    return std::from_chars(first, last, value);
  }
}

}  // namespace tw
