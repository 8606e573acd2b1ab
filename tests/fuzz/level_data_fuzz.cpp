// The level-data loader and the lint on one data file of any content. The input becomes both
// scenes/Fuzz.json and templates/Fuzz.json (a scene file fails as a template and the other way
// round, cheaply), alone in its data folder: reading the shipped templates a scene names for
// every input would cost more than the input itself. The shipped animation sets are there for
// the animators' lint. Nothing may crash, hang or leak whatever the file holds.
#include <cstddef>
#include <cstdint>

#include "engine/anim/animation_data.h"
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
  tw::UseAnimationData(tw::DataCatalog({TIDEWATCH_SHIPPED_DATA_DIR}));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tw::fuzz::WriteInput(tw::fuzz::FuzzFolder() / "scenes" / "Fuzz.json", data, size);
  tw::fuzz::WriteInput(tw::fuzz::FuzzFolder() / "templates" / "Fuzz.json", data, size);
  tw::LevelData levelData(Catalog());
  tw::DataErrors errors;
  if (const tw::Template* scene = levelData.FindScene("Fuzz", errors)) tw::LintRules::Run(*scene, true, errors);
  if (const tw::Template* made = levelData.FindTemplate("Fuzz", errors)) tw::LintRules::Run(*made, false, errors);
  for (const tw::DataError& error : errors) (void)error.Format();
  return 0;
}
