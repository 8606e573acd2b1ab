#include "engine/data/data_error.h"

#include "engine/core/shown_text.h"

namespace tw {

std::string DataError::Format() const {
  std::string text = file;
  if (!entityPath.empty()) text += ": entity '" + entityPath + "'";
  if (!behaviour.empty() || !field.empty()) {
    text += ": ";
    text += behaviour;
    if (!behaviour.empty() && !field.empty()) text += ".";
    text += field;
  }
  text += ": " + message;
  if (line > 0) text += " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
  // Names and values come from the file: a NUL would end the line early wherever it is printed,
  // a newline would start a false one.
  return WithControlsEscaped(text);
}

}  // namespace tw
