#pragma once

#include <string_view>

#include "engine/data/data_error.h"

namespace tw {

class Behaviour;
class LintContext;
class Template;

// The largest health or hit points a level may give: far beyond any level's, and far enough
// below the int limit that damage and rewards counted against it can never overflow.
inline constexpr int MostHitPoints = 1'000'000'000;

// One error for an int field (hit points, health) outside 1 to MostHitPoints.
void RequireHitPoints(const LintContext& lint, const Behaviour& behaviour, std::string_view field);

// One error for a number field (each element, for a vector) below `least` or above `most`:
// `expected` says what the number is ("the seconds a pulse lasts"), the range is added to it.
void RequireAtLeast(const LintContext& lint, const Behaviour& behaviour, std::string_view field, double least,
                    std::string_view expected);
void RequireWithin(const LintContext& lint, const Behaviour& behaviour, std::string_view field, double least, double most,
                   std::string_view expected);

}  // namespace tw
