#include "engine/core/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tw {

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

namespace {

// strtod reads a leading space, a plus sign and hex, which from_chars refuses.
template <class N> std::from_chars_result Parse(const char* first, const char* last, N& value) {
  const std::string text(first, last);
  if (text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '+' ||
      text.find_first_of("xX") != std::string::npos) {
    return {first, std::errc::invalid_argument};
  }
  errno = 0;
  char* end = nullptr;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE || (std::is_same_v<N, float> && std::isfinite(read) && std::fabs(read) > 3.4028235e38)) {
    return {stop, std::errc::result_out_of_range};
  }
  value = static_cast<N>(read);
  return {stop, std::errc()};
}

template <class N> std::to_chars_result Shortest(char* first, char* last, N value, int mostDigits) {
  char text[64];
  int length = 0;
  for (int digits = 1; digits <= mostDigits; ++digits) {
    length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (static_cast<N>(std::strtod(text, nullptr)) == value) break;
  }
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, std::errc()};
}

}  // namespace

std::from_chars_result ParseFloating(const char* first, const char* last, double& value) {
  return Parse(first, last, value);
}
std::from_chars_result ParseFloating(const char* first, const char* last, float& value) {
  return Parse(first, last, value);
}
std::to_chars_result FormatShortest(char* first, char* last, double value) { return Shortest(first, last, value, 17); }
std::to_chars_result FormatShortest(char* first, char* last, float value) { return Shortest(first, last, value, 9); }
std::to_chars_result FormatFixed(char* first, char* last, double value, int decimals) {
  const int length = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*f", decimals, value);
  if (length < 0 || length >= last - first) return {last, std::errc::value_too_large};
  return {first + length, std::errc()};
}

#endif

}  // namespace tw
