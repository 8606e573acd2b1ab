#include "engine/data/data_catalog.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace tw {

namespace fs = std::filesystem;

std::optional<fs::path> DataCatalog::Find(std::string_view relativePath) const {
  for (auto root = _roots.rbegin(); root != _roots.rend(); ++root) {
    fs::path candidate = *root / fs::path(relativePath);
    std::error_code error;
    // Whatever stands there wins, file or not: its reader then says what it is, rather than the
    // file of an earlier folder being used, or the name seeming missing.
    if (fs::symlink_status(candidate, error).type() != fs::file_type::not_found && !error) return candidate;
  }
  return std::nullopt;
}

namespace {

// Adds every entry ending in `extension` under `folder`, file or not (a folder named like a
// data file is listed, not entered); a folder that cannot be listed is an error naming it.
void ListInto(const fs::path& folder, const fs::path& root, std::string_view extension, int depth,
              std::set<std::string>& found, DataErrors& errors) {
  // Deeper than any data folder goes; links to folders are not followed, so only a real tree
  // this deep ends here.
  constexpr int MaxDepth = 32;
  if (depth > MaxDepth) {
    errors.push_back(DataError{
        folder.string(), "", "", "",
        "folders nest more than " + std::to_string(MaxDepth) + " deep here, expected at most " + std::to_string(MaxDepth)});
    return;
  }
  std::error_code error;
  fs::directory_iterator it(folder, error);
  std::vector<fs::path> subfolders;
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::path& path = it->path();
    std::error_code typeError;
    const bool isFolder = it->symlink_status(typeError).type() == fs::file_type::directory;
    if (path.extension() == extension) {
      found.insert(path.lexically_relative(root).generic_string());
    } else if (isFolder) {
      subfolders.push_back(path);
    }
  }
  if (error) {
    errors.push_back(DataError{folder.string(), "", "", "", "the folder cannot be listed: " + error.message()});
    return;
  }
  std::sort(subfolders.begin(), subfolders.end());
  for (const fs::path& subfolder : subfolders) ListInto(subfolder, root, extension, depth + 1, found, errors);
}

}  // namespace

std::vector<std::string> DataCatalog::List(std::string_view folder, std::string_view extension, DataErrors& errors) const {
  std::set<std::string> found;
  for (const auto& root : _roots) {
    const fs::path base = root / fs::path(folder);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(base, error);
    if (status.type() == fs::file_type::not_found) continue;  // a data folder need not have every kind
    if (!fs::is_directory(fs::status(base, error))) {
      errors.push_back(DataError{base.string(), "", "", "", "expected a folder of " + std::string(extension) + " files"});
      continue;
    }
    ListInto(base, root, extension, 0, found, errors);
  }
  return {found.begin(), found.end()};
}

}  // namespace tw
