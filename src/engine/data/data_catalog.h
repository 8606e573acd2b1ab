#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/data_error.h"

namespace tw {

// The data folders in force: the shipped data/ first, then each --data folder. A file in a later
// folder replaces the file of the same relative path in an earlier one; new files add to the set.
class DataCatalog {
 public:
  DataCatalog() = default;
  explicit DataCatalog(std::vector<std::filesystem::path> roots) : _roots(std::move(roots)) {}

  void AddRoot(std::filesystem::path root) { _roots.push_back(std::move(root)); }
  const std::vector<std::filesystem::path>& Roots() const { return _roots; }

  // What wins for a relative path ("scenes/Menu.json"), if any folder has something there. It may
  // be other than a regular file (a folder, a pipe, a device): reading it says so.
  std::optional<std::filesystem::path> Find(std::string_view relativePath) const;
  // Relative paths (with '/' separators, sorted) of everything under `folder` ending in
  // `extension`, files or not; a folder that cannot be listed, or `folder` being something other
  // than a folder, is an error naming the path.
  std::vector<std::string> List(std::string_view folder, std::string_view extension, DataErrors& errors) const;

 private:
  std::vector<std::filesystem::path> _roots;
};

}  // namespace tw
