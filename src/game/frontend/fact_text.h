#pragma once

#include <string>

namespace tw::game {

// How a figure reads on an encyclopedia page: at most two decimals, no trailing zeros ("0.8",
// "2.25", "3").
std::string FactNumber(float value);
// A chance of 0 to 1 as a whole percentage ("40%").
std::string FactPercent(float chance);
// Between two facts on one line.
inline constexpr const char* FactSeparator = "  \xC2\xB7  ";

}  // namespace tw::game
