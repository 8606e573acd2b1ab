#include "engine/data/data_error.h"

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
  return text;
}

}  // namespace tw
