/*
 * Converts floating-point numbers to and from text behind one set of functions, chosen at compile
 * time by whether the standard library's <charconv> handles floating point. If it does, calls go
 * straight to it; otherwise they go to versions built on strtod and snprintf. Both report through
 * the <charconv> result types, so callers handle one kind of error.
 */
#include "engine/core/number_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace tw {

namespace c_library_numbers {

namespace {

// strtod reads leading white space, a plus sign and hex, which from_chars refuses.
template <class N> std::from_chars_result Parse(const char* first, const char* last, N& value) {
  // The C functions read up to a null character, which the caller's range need not have, so they
  // work on a terminated copy.
  const std::string text(first, last);
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+' ||
      text.find_first_of("xX") != std::string::npos) {
    return {first, std::errc::invalid_argument};
  }
  // A successful strtod leaves errno as it was, so a stale ERANGE would make a good number look
  // out of range.
  errno = 0;
  char* end = nullptr;
  // strtof for a float: a double rounded again to a float may miss the nearest float.
  const N read = std::is_same_v<N, float> ? static_cast<N>(std::strtof(text.c_str(), &end))
                                          : static_cast<N>(std::strtod(text.c_str(), &end));
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  // Carries the stopping point in the copy back to the caller's buffer: "1.5abc" stops at first +
  // 3.
  const char* stop = first + (end - text.c_str());
  // Returns before the assignment, so an overflow leaves the caller's `value` untouched.
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = read;
  return {stop, std::errc()};
}

// As to_chars without a format: the fewest significant digits that read back as the same
// number, written plain or in scientific notation, whichever is shorter (plain on a tie).
template <class N> std::to_chars_result Shortest(char* first, char* last, N value, int mostDigits) {
  char text[400];
  int length = 0;
  // Infinity and NaN leave here: NaN never equals itself when read back, and "inf" has no 'e' for
  // the exponent search below to find.
  if (!std::isfinite(value)) {
    length = std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  } else {
    const auto readsBack = [&](const char* written) {
      // Compares in the number's own type: 0.1f matches "1e-01" through strtof, but as a double it
      // would differ and drag in needless digits.
      return std::is_same_v<N, float> ? std::strtof(written, nullptr) == value : std::strtod(written, nullptr) == value;
    };
    char scientific[64];
    int digits = 1;
    // Stops short of mostDigits without testing it, since that many digits are known to read back.
    for (; digits < mostDigits; ++digits) {
      std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
      if (readsBack(scientific)) break;
    }
    // "%.0e" of 5 is "5e+00": to_chars writes no point after one digit, and so does printf.
    const int scientificLength =
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    char plain[400];
    // Decimals left after the point: 1234.5 has 5 digits and exponent 3, so 5 - 1 - 3 = 1. A whole
    // number such as 1000 gives a negative count, held at 0.
    const int plainLength =
        std::snprintf(plain, sizeof plain, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
    // 0.001 ties with 1e-03 at five characters and stays plain; 100000 loses to 1e+05.
    const bool usePlain = plainLength <= scientificLength;
    length = usePlain ? plainLength : scientificLength;
    std::memcpy(text, usePlain ? plain : scientific, static_cast<std::size_t>(length));
  }
  // The text is built aside, so nothing reaches the caller's buffer unless all of it fits. No null
  // character is added.
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, std::errc()};
}

}  // namespace

std::from_chars_result ParseFloating(const char* first, const char* last, double& value) {
  return Parse(first, last, value);
}
std::from_chars_result ParseFloating(const char* first, const char* last, float& value) { return Parse(first, last, value); }
// 17 significant digits identify any double and 9 any float.
std::to_chars_result FormatShortest(char* first, char* last, double value) { return Shortest(first, last, value, 17); }
std::to_chars_result FormatShortest(char* first, char* last, float value) { return Shortest(first, last, value, 9); }
std::to_chars_result FormatFixed(char* first, char* last, double value, int decimals) {
  const int length = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*f", decimals, value);
  // snprintf also writes a null character, so the buffer needs one byte more than the text.
  if (length < 0 || length >= last - first) return {last, std::errc::value_too_large};
  return {first + length, std::errc()};
}

}  // namespace c_library_numbers

#if defined(__cpp_lib_to_chars)

std::from_chars_result ParseFloating(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result ParseFloating(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
std::to_chars_result FormatShortest(char* first, char* last, double value) { return std::to_chars(first, last, value); }
std::to_chars_result FormatShortest(char* first, char* last, float value) { return std::to_chars(first, last, value); }
std::to_chars_result FormatFixed(char* first, char* last, double value, int decimals) {
  return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
}

#else

std::from_chars_result ParseFloating(const char* first, const char* last, double& value) {
  // The namespace must be spelled out: a bare ParseFloating here would call itself without end.
  return c_library_numbers::ParseFloating(first, last, value);
}
std::from_chars_result ParseFloating(const char* first, const char* last, float& value) {
  return c_library_numbers::ParseFloating(first, last, value);
}
std::to_chars_result FormatShortest(char* first, char* last, double value) {
  return c_library_numbers::FormatShortest(first, last, value);
}
std::to_chars_result FormatShortest(char* first, char* last, float value) {
  return c_library_numbers::FormatShortest(first, last, value);
}
std::to_chars_result FormatFixed(char* first, char* last, double value, int decimals) {
  return c_library_numbers::FormatFixed(first, last, value, decimals);
}

#endif

}  // namespace tw
