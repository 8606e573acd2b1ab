#include "engine/data/data_catalog.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace tw {

std::optional<std::filesystem::path> DataCatalog::Find(std::string_view relativePath) const {
  for (auto root = _roots.rbegin(); root != _roots.rend(); ++root) {
    std::filesystem::path candidate = *root / std::filesystem::path(relativePath);
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::vector<std::string> DataCatalog::List(std::string_view folder, std::string_view extension) const {
  std::set<std::string> found;
  for (const auto& root : _roots) {
    const std::filesystem::path base = root / std::filesystem::path(folder);
    std::error_code error;
    if (!std::filesystem::is_directory(base, error)) continue;
    for (auto it = std::filesystem::recursive_directory_iterator(base, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file(error) || it->path().extension() != extension) continue;
      found.insert(std::filesystem::relative(it->path(), root, error).generic_string());
    }
  }
  return {found.begin(), found.end()};
}

}  // namespace tw
