#pragma once

#include <string>
#include <variant>

namespace tw {

// The argument of an operation called by name: none, or one int, float, bool or string.
using OperationArgument = std::variant<std::monostate, int, float, bool, std::string>;

}  // namespace tw
