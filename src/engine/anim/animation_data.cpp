#include "engine/anim/animation_data.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/anim/animation_set_reader.h"
#include "engine/core/asset_library.h"
#include "engine/core/type_info.h"
#include "engine/data/json_file.h"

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

std::string KindText(ArgumentKind kind) { return std::string(ArgumentKindName(kind)); }

// Events name operations of behaviours: a misspelt name or a wrong argument is caught here
// rather than when a fish is mid-swim.
void CheckEvents(const AnimationSet& set, const std::string& file, DataErrors& problems) {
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
        problems.push_back(DataError{file, "", "", "", where + "no behaviour type has an operation of that name"});
      } else if (!taken.count(given) && !(given == ArgumentKind::Int && taken.count(ArgumentKind::Float))) {
        std::string wanted;
        for (ArgumentKind kind : taken) wanted += (wanted.empty() ? "" : " or ") + KindText(kind);
        problems.push_back(DataError{file, "", "", "",
                                     where + "the operation takes " + wanted + ", but the event gives " + KindText(given)});
      }
    }
  }
}

// Null with the problems when the file is missing or wrong; a problem that is not in a file
// (a bad id, no such file) has an empty `file`.
std::unique_ptr<AnimationSet> Load(const DataCatalog& catalog, std::string_view id, DataErrors& problems) {
  const std::string relative = std::string(Folder) + std::string(id) + std::string(Extension);
  if (!ValidId(id)) {
    problems.push_back(DataError{"", "", "", "",
                                 "expected an animation set id such as \"showcase_fish\" (a file under animations/ without "
                                 ".json), got \"" +
                                     std::string(id) + "\""});
    return nullptr;
  }
  const auto found = catalog.Find(relative);
  if (!found) {
    problems.push_back(
        DataError{"", "", "", "", "no animation set '" + std::string(id) + "': no data folder has " + relative});
    return nullptr;
  }
  DataError error;
  const auto json = JsonFile::Read(*found, error);
  if (!json) {
    problems.push_back(std::move(error));
    return nullptr;
  }
  std::unique_ptr<AnimationSet> set = ReadAnimationSet(std::string(id), *json, problems);
  // The lint's check of the events, here where every reader comes: a set the lint refuses is
  // never played.
  const std::size_t before = problems.size();
  if (set) CheckEvents(*set, found->string(), problems);
  return problems.size() > before ? nullptr : std::move(set);
}

}  // namespace

std::unique_ptr<AnimationSet> LoadAnimationSet(const DataCatalog& catalog, std::string_view id, std::string& error) {
  DataErrors problems;
  std::unique_ptr<AnimationSet> set = Load(catalog, id, problems);
  if (set) return set;
  // One line naming the file once, then each problem where it is.
  error = problems.empty() || problems.front().file.empty() ? "" : problems.front().file + ": ";
  for (std::size_t i = 0; i < problems.size(); ++i) {
    DataError inFile = problems[i];
    inFile.file.clear();
    std::string text = inFile.Format();
    error += (i ? "; " : "") + text.substr(2);  // without the ": " the empty file name leaves
  }
  return nullptr;
}

void UseAnimationData(const DataCatalog& catalog) {
  AssetLibrary<AnimationSet>::SetLoader(
      [catalog](std::string_view id, std::string& error) { return LoadAnimationSet(catalog, id, error); });
}

DataErrors LintAnimationData(const DataCatalog& catalog) {
  DataErrors errors;
  for (const std::string& relative : catalog.List("animations", Extension, errors)) {
    const std::string id = relative.substr(Folder.size(), relative.size() - Folder.size() - Extension.size());
    Load(catalog, id, errors);
  }
  return errors;
}

}  // namespace tw
