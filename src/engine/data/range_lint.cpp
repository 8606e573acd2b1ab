#include "engine/data/range_lint.h"

#include <string>

#include "engine/core/behaviour.h"
#include "engine/data/lint_context.h"

namespace tw {

void RequireHitPoints(const LintContext& lint, const Behaviour& behaviour, std::string_view field) {
  const nlohmann::json value = LintContext::FieldValue(behaviour, field);
  if (value.is_number_integer() && value.get<long long>() >= 1 && value.get<long long>() <= MostHitPoints) return;
  lint.Error(behaviour, std::string(field), "expected a whole number from 1 to " + std::to_string(MostHitPoints) + ", got " + value.dump());
}

}  // namespace tw
