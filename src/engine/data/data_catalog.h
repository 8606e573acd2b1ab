#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The data folders in force: the shipped data/ first, then each --data folder. A file in a later
// folder replaces the file of the same relative path in an earlier one; new files add to the set.
class DataCatalog {
 public:
  DataCatalog() = default;
  explicit DataCatalog(std::vector<std::filesystem::path> roots) : _roots(std::move(roots)) {}

  void AddRoot(std::filesystem::path root) { _roots.push_back(std::move(root)); }
  const std::vector<std::filesystem::path>& Roots() const { return _roots; }

  // The file that wins for a relative path ("scenes/Menu.json"), if any folder has it.
  std::optional<std::filesystem::path> Find(std::string_view relativePath) const;
  // Relative paths (with '/' separators, sorted) of every file under `folder` ending in `extension`.
  std::vector<std::string> List(std::string_view folder, std::string_view extension) const;

 private:
  std::vector<std::filesystem::path> _roots;
};

}  // namespace tw
