#pragma once

#include <string>
#include <vector>

namespace tw {

// One problem in a data file (level data, an animation set, an asset list, the settings), with
// everything a level designer needs to find it.
struct DataError {
  std::string file;        // path of the data file as found, e.g. "data/scenes/Level1.json"
  std::string entityPath;  // "UI/Panel/Money", empty for file-level problems
  std::string behaviour;   // behaviour type, empty if the problem is not in a behaviour
  std::string field;       // field or key name (or where in the file, for files without entities), empty if none
  std::string message;     // what was expected
  int line = 0;            // where in the file, counted from 1; 0 when the problem has no one place
  int column = 0;

  // "data/scenes/Level1.json: entity 'UI/Panel': BarPanel._money: expected a number, got "x" (line 4, column 18)"
  std::string Format() const;
};

using DataErrors = std::vector<DataError>;

}  // namespace tw
