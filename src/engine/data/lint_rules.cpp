#include "engine/data/lint_rules.h"

#include "engine/core/static_state.h"

namespace tw {

std::vector<LintRules::Rule> LintRules::_rules;
std::vector<std::string> LintRules::_buildOrder;
std::vector<LintRules::FileRule> LintRules::_fileRules;

void LintRules::Add(Rule rule) { _rules.push_back(std::move(rule)); }

void LintRules::Run(const Template& prototype, bool isScene, DataErrors& errors) {
  for (const Rule& rule : _rules) rule(prototype, isScene, errors);
}

void LintRules::AddFileRule(FileRule rule) { _fileRules.push_back(std::move(rule)); }

void LintRules::RunFileRules(const DataCatalog& catalog, DataErrors& errors) {
  for (const FileRule& rule : _fileRules) rule(catalog, errors);
}

void LintRules::Reset() {
  _rules.clear();
  _fileRules.clear();
  _buildOrder.clear();
}

TW_STATIC_RESET(LintRules::Reset)

}  // namespace tw
