#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_source.h"
#include "engine/core/template.h"
#include "engine/data/data_catalog.h"
#include "engine/data/data_error.h"

namespace tw {

// Scenes, templates and the build order, read from the data folders. Each file is read once and
// kept as a validated prototype tree; a file with any error yields nothing at all, so no scene is
// ever half loaded.
//   build.json               {"scenes": ["Menu", "Level1", ...]}   the first one starts the game
//   scenes/NAME.json         {"entities": [ ... ]}
//   templates/NAME.json      one entity (the template's root); NAME may contain folders
class LevelData final : public SceneSource {
 public:
  explicit LevelData(DataCatalog catalog);
  LevelData(const LevelData&) = delete;
  LevelData& operator=(const LevelData&) = delete;
  ~LevelData() override;

  const DataCatalog& Catalog() const { return _catalog; }

  // The scene names in build order; empty with errors when build.json is missing or wrong.
  const std::vector<std::string>& BuildOrder(DataErrors& errors);
  // A scene's prototype (its root stands for the scene; its children are the scene's roots).
  // nullptr when the scene is missing or has errors; the errors of every file read for the first
  // time by this call are appended.
  const Template* FindScene(std::string_view name, DataErrors& errors);
  const Template* FindTemplate(std::string_view name, DataErrors& errors);

  // Reads the build order, every scene and every template; returns all problems.
  DataErrors LintAll();

  // The game's lint rules (LintRules) run on every file as it is read, and a file they find fault
  // with is refused like one with any other error, so that a start and the lint agree. Tests of
  // one behaviour load scenes cut down to what it needs, which the rules would refuse: they turn
  // this off before the first read (the lint runs the rules all the same).
  void SetRulesAtLoad(bool on) { _rulesAtLoad = on; }

  // How many files may be read inside one another (a scene, the template it places, the one that
  // places, ...): each costs stack, so a chain of distinct templates, which the check for a
  // template placing itself lets through, must end somewhere.
  static constexpr std::size_t MaxFilesReadAtOnce = 32;

  // Limits on what one file may make, so that no data costs without bound; each refusal names
  // the file and where it was crossed. The shipped data uses at most 4 behaviours of one type on
  // an entity, 50 children of one entity, 224 entities in a template and 447 in a scene (each
  // level is a scene of its own, so more levels do not add up).
  static constexpr std::size_t MaxBehavioursOfOneType = 16;
  static constexpr std::size_t MaxChildrenOfOneEntity = 256;
  static constexpr std::size_t MaxEntitiesInTemplate = 1000;
  static constexpr std::size_t MaxEntitiesInScene = 2000;

  // As a scene source for the application: problems come back as formatted lines.
  const std::vector<std::string>& SceneNames() override;
  const Template* SceneTemplate(std::string_view name, std::vector<std::string>& errors) override;

 private:
  friend class DataFileLoader;

  struct Entry {
    std::unique_ptr<Template> made;  // exists from the start of reading; its root is set once it is valid
    bool loading = false;
    bool failed = false;
  };
  enum class Use { Place, Reference };

  // Placing a copy needs the finished template; a field may name one still being read (a fish
  // that spawns its own kind), so it gets the Template whose root arrives when reading ends.
  const Template* Load(std::map<std::string, Entry, std::less<>>& cache, std::string_view folder, std::string_view name,
                       bool isScene, Use use, DataErrors& errors, const char* what);
  const Template* TemplateFor(std::string_view name, Use use, DataErrors& errors);
  // Runs the game's lint rules on a file just read; true (with their findings) when any refuses it.
  bool RefusedByRules(const Template& made, bool isScene, DataErrors& errors);

  DataCatalog _catalog;
  std::vector<std::string> _reading;  // the files being read now, outermost first ("scenes/Level1")
  std::map<std::string, Entry, std::less<>> _scenes;
  std::map<std::string, Entry, std::less<>> _templates;
  std::optional<std::vector<std::string>> _buildOrder;
  DataErrors _buildOrderErrors;
  bool _buildOrderLogged = false;
  bool _rulesAtLoad = true;
  bool _linting = false;
};

}  // namespace tw
