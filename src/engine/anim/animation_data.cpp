#include "engine/anim/animation_data.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/anim/animation_set_reader.h"
#include "engine/core/asset_library.h"
#include "engine/core/type_info.h"
#include "engine/data/level_data.h"

namespace tw {

namespace {

constexpr std::string_view Folder = "animations/";
constexpr std::string_view Extension = ".json";

// An id names a file under animations/ and must stay there.
bool ValidId(std::string_view id) {
  if (id.empty() || id.front() == '/' || id.back() == '/' || id.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= id.size()) {
    const std::size_t slash = std::min(id.find('/', start), id.size());
    const std::string_view part = id.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

// Null with the problems (already prefixed by nothing) when the file is missing or wrong.
std::unique_ptr<AnimationSet> Load(const DataCatalog& catalog, std::string_view id, std::string& file,
                                   std::vector<std::string>& problems) {
  const std::string relative = std::string(Folder) + std::string(id) + std::string(Extension);
  if (!ValidId(id)) {
    problems.push_back("expected an animation set id such as \"showcase_fish\" (a file under animations/ without "
                       ".json), got \"" + std::string(id) + "\"");
    return nullptr;
  }
  const auto found = catalog.Find(relative);
  if (!found) {
    problems.push_back("no animation set '" + std::string(id) + "': no data folder has " + relative);
    return nullptr;
  }
  file = found->string();
  std::string error;
  const auto document = ReadJsonFile(*found, error);
  if (!document) {
    problems.push_back(error);
    return nullptr;
  }
  return ReadAnimationSet(std::string(id), *document, problems);
}

std::string KindText(ArgumentKind kind) { return std::string(ArgumentKindName(kind)); }

// Events name operations of behaviours: a misspelt name or a wrong argument is caught here
// rather than when a fish is mid-swim.
void CheckEvents(const AnimationSet& set, std::vector<std::string>& problems) {
  for (const AnimationState& state : set.states) {
    for (const AnimationEvent& event : state.clip.events) {
      char at[32];
      std::snprintf(at, sizeof at, "%g", static_cast<double>(event.time));
      const std::string where = "state '" + state.name + "': clip: event '" + event.operation + "' at " + at + " s: ";
      std::set<ArgumentKind> taken;
      for (const TypeInfo* type : TypeRegistry::All()) {
        if (const OperationInfo* found = type->FindOperation(event.operation)) taken.insert(found->argument);
      }
      const ArgumentKind given = ArgumentKindOf(event.argument);
      if (taken.empty()) {
        problems.push_back(where + "no behaviour type has an operation of that name");
      } else if (!taken.count(given) && !(given == ArgumentKind::Int && taken.count(ArgumentKind::Float))) {
        std::string wanted;
        for (ArgumentKind kind : taken) wanted += (wanted.empty() ? "" : " or ") + KindText(kind);
        problems.push_back(where + "the operation takes " + wanted + ", but the event gives " + KindText(given));
      }
    }
  }
}

}  // namespace

std::unique_ptr<AnimationSet> LoadAnimationSet(const DataCatalog& catalog, std::string_view id, std::string& error) {
  std::string file;
  std::vector<std::string> problems;
  std::unique_ptr<AnimationSet> set = Load(catalog, id, file, problems);
  if (set) return set;
  error = file.empty() ? "" : file + ": ";
  for (std::size_t i = 0; i < problems.size(); ++i) error += (i ? "; " : "") + problems[i];
  return nullptr;
}

void UseAnimationData(const DataCatalog& catalog) {
  AssetLibrary<AnimationSet>::SetLoader([catalog](std::string_view id, std::string& error) {
    return LoadAnimationSet(catalog, id, error);
  });
}

DataErrors LintAnimationData(const DataCatalog& catalog) {
  DataErrors errors;
  for (const std::string& relative : catalog.List("animations", Extension)) {
    const std::string id = relative.substr(Folder.size(), relative.size() - Folder.size() - Extension.size());
    std::string file;
    std::vector<std::string> problems;
    if (const auto set = Load(catalog, id, file, problems)) CheckEvents(*set, problems);
    for (std::string& problem : problems) errors.push_back(DataError{file, "", "", "", std::move(problem)});
  }
  return errors;
}

}  // namespace tw
