#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Template;

// Where scenes come from: the level data, or a test's hand-made prototypes.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Scene names in build order; the first one starts the game.
  virtual const std::vector<std::string>& SceneNames() = 0;
  // The scene's prototype, or nullptr with every problem in `errors` (one line each).
  virtual const Template* SceneTemplate(std::string_view name, std::vector<std::string>& errors) = 0;
};

}  // namespace tw
