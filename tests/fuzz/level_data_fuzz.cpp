// The level-data loader and the lint on one data file of any content, alone in its data folder:
// reading the shipped templates a scene names for every input would cost more than the input
// itself. The shipped animation sets are there for the animators' lint. A file that says
// "entities" is read as a scene (scenes/Fuzz.json), any other as a template (templates/Fuzz.json):
// each kind fails at once as the other, so reading both would double the cost of every input
// for nothing. Nothing may crash, hang or leak whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/anim/animation_data.h"
#include "engine/anim/animation_set.h"
#include "engine/core/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/data/data_catalog.h"
#include "engine/data/level_data.h"
#include "engine/data/lint_rules.h"
#include "engine/engine_types.h"
#include "fuzz_folder.h"
#include "game/game_types.h"

#ifndef TIDEWATCH_SHIPPED_DATA_DIR
#define TIDEWATCH_SHIPPED_DATA_DIR "data"
#endif

namespace {

tw::DataCatalog Catalog() { return tw::DataCatalog({tw::fuzz::FuzzFolder()}); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::StaticState::ResetAll();
  tw::Log::SetEchoToStderr(false);
  tw::Log::SetSink([](tw::LogLevel, std::string_view) {});
  tw::RegisterEngineTypes();
  tw::game::RegisterGameTypes();
  const tw::DataCatalog shipped({TIDEWATCH_SHIPPED_DATA_DIR});
  tw::UseAnimationData(shipped);
  // What the first input to name them would otherwise load and keep, and libFuzzer take for a
  // leak: the fuzz folder and every shipped animation set.
  (void)tw::fuzz::FuzzFolder();
  tw::DataErrors ignoredErrors;  // the shipped data's, which its own tests check
  for (const std::string& file : shipped.List("animations", ".json", ignoredErrors)) {
    (void)tw::AssetLibrary<tw::AnimationSet>::Find(file.substr(11, file.size() - 11 - 5));  // "animations/", ".json"
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool scene = text.find("\"entities\"") != std::string_view::npos;
  const std::filesystem::path& folder = tw::fuzz::FuzzFolder();
  std::error_code ignored;
  std::filesystem::remove(folder / (scene ? "templates" : "scenes") / "Fuzz.json", ignored);  // the last input's
  tw::fuzz::WriteInput(folder / (scene ? "scenes" : "templates") / "Fuzz.json", data, size);
  tw::LevelData levelData(Catalog());
  tw::DataErrors errors;
  if (scene) {
    if (const tw::Template* made = levelData.FindScene("Fuzz", errors)) tw::LintRules::Run(*made, true, errors);
  } else if (const tw::Template* made = levelData.FindTemplate("Fuzz", errors)) {
    tw::LintRules::Run(*made, false, errors);
  }
  for (const tw::DataError& error : errors) (void)error.Format();
  return 0;
}
