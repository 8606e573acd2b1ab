/*
 * Checks number fields of a behaviour against a range and reports the range with the value found.
 * The fields are read as JSON through LintContext::FieldValue, so an unknown field arrives as null
 * and fails like a number out of range.
 */
#include "engine/data/range_lint.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/data/lint_context.h"

namespace tw {

void RequireHitPoints(const LintContext& lint, const Behaviour& behaviour, std::string_view field) {
  const nlohmann::json value = LintContext::FieldValue(behaviour, field);
  // The type is tested first because get throws on null or text. It also turns down 5.0, which
  // JSON holds as a float.
  if (value.is_number_integer() && value.get<long long>() >= 1 && value.get<long long>() <= MostHitPoints) return;
  lint.Error(behaviour, std::string(field), "expected a whole number from 1 to " + std::to_string(MostHitPoints) + ", got " + value.dump());
}

namespace {
bool Within(const nlohmann::json& value, double least, double most) {
  // Both ends of the range count as inside, and a NaN fails the comparisons. An empty array is
  // refused, although it has no element out of range.
  if (value.is_array()) {
    for (const nlohmann::json& element : value) {
      if (!Within(element, least, most)) return false;
    }
    return !value.empty();
  }
  return value.is_number() && value.get<double>() >= least && value.get<double>() <= most;
}

std::string Number(double value) {
  std::string text = nlohmann::json(value).dump();
  // A whole double is dumped as "5.0" and shortened here to "5"; "0.25" stays as it is.
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}
}  // namespace

void RequireAtLeast(const LintContext& lint, const Behaviour& behaviour, std::string_view field, double least,
                    std::string_view expected) {
  const nlohmann::json value = LintContext::FieldValue(behaviour, field);
  if (Within(value, least, std::numeric_limits<double>::infinity())) return;
  lint.Error(behaviour, std::string(field), "expected " + std::string(expected) + ", " + Number(least) + " or more, got " + value.dump());
}

void RequireWithin(const LintContext& lint, const Behaviour& behaviour, std::string_view field, double least, double most,
                   std::string_view expected) {
  const nlohmann::json value = LintContext::FieldValue(behaviour, field);
  if (Within(value, least, most)) return;
  lint.Error(behaviour, std::string(field),
             "expected " + std::string(expected) + " from " + Number(least) + " to " + Number(most) + ", got " + value.dump());
}

}  // namespace tw
