/*
 * Turns the figures of encyclopedia pages into short text.
 */
#include "game/frontend/fact_text.h"

#include <cmath>
#include <cstdio>

namespace tw::game {

std::string FactNumber(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  // The point stops the stripping, so 10.00 gives "10"; -0.001 gives "-0", then "0".
  std::string number = text;
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}

std::string FactPercent(float chance) { return std::to_string(static_cast<int>(std::lround(chance * 100))) + "%"; }

}  // namespace tw::game
