#pragma once

#include <string>
#include <vector>

namespace tw {

// One problem in the level data, with everything a level designer needs to find it.
struct DataError {
  std::string file;        // path of the data file as found, e.g. "data/scenes/Level1.json"
  std::string entityPath;  // "UI/Panel/Money", empty for file-level problems
  std::string behaviour;   // behaviour type, empty if the problem is not in a behaviour
  std::string field;       // field or key name, empty if none
  std::string message;     // what was expected

  // "data/scenes/Level1.json: entity 'UI/Panel': BarPanel._money: expected a number, got "x""
  std::string Format() const;
};

using DataErrors = std::vector<DataError>;

}  // namespace tw
