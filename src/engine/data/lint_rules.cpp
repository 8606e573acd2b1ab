/*
 * Runs the registered rules over one prototype in the order they were added, then the rules
 * attached to the fields of each behaviour in it, all reporting into the same error list. The
 * rules and the build order are static, so they carry over from one run to the next until Reset
 * clears both.
 */
#include "engine/data/lint_rules.h"

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/static_state.h"
#include "engine/core/type_info.h"
#include "engine/data/lint_context.h"

namespace tw {

std::vector<LintRules::Rule> LintRules::_rules;
std::vector<std::string> LintRules::_buildOrder;

namespace {
// The rules that each type declares beside its fields (engine/core/field_rule.h), on every
// behaviour of the tree.
void CheckFieldRules(const Template& prototype, bool isScene, DataErrors& errors) {
  const LintContext lint(prototype, isScene, errors);
  lint.ForEachEntity([&](Entity& entity) {
    for (const auto& behaviour : entity.Behaviours()) {
      for (const FieldInfo& field : behaviour->Type().Fields()) {
        for (const auto& rule : field.rules) {
          // An empty string means the rule is satisfied. The remaining rules still run after a
          // failure, so one field can yield several errors.
          if (std::string problem = rule(*behaviour); !problem.empty()) lint.ErrorAt(*behaviour, field, std::move(problem));
        }
      }
    }
  });
}
}  // namespace

void LintRules::Add(Rule rule) { _rules.push_back(std::move(rule)); }

void LintRules::Run(const Template& prototype, bool isScene, DataErrors& errors) {
  for (const Rule& rule : _rules) rule(prototype, isScene, errors);
  CheckFieldRules(prototype, isScene, errors);
}

void LintRules::Reset() {
  _rules.clear();
  _buildOrder.clear();
}

TW_STATIC_RESET(LintRules::Reset)

}  // namespace tw
