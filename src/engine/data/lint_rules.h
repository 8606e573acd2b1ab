#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/data/data_error.h"

namespace tw {

class Template;

// Checks that go beyond the shape of the data: what a game's behaviours assume of the scenes and
// templates that carry them (an array with an entry for every level, a reference that must be set).
// The game registers them at start; the lint runs them on every scene and template that loaded,
// then the rules each type declares beside its fields (engine/core/field_rule.h), which need no
// registering.
class LintRules {
 public:
  // `file` is the data file as found; `prototype` is the scene's or template's prototype (for a
  // scene, its root stands for the scene and its children are the scene's roots).
  using Rule = std::function<void(const Template& prototype, bool isScene, DataErrors& errors)>;

  static void Add(Rule rule);
  static void Run(const Template& prototype, bool isScene, DataErrors& errors);
  static void Reset();

  // The scene names of the build order of the data being linted, for rules that check that a
  // scene the game loads by name is there. Set by the lint before it runs the rules.
  static const std::vector<std::string>& BuildOrder() { return _buildOrder; }
  static void SetBuildOrder(std::vector<std::string> order) { _buildOrder = std::move(order); }

 private:
  static std::vector<Rule> _rules;
  static std::vector<std::string> _buildOrder;
};

}  // namespace tw
