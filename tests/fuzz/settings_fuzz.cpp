// The settings reader on a file of any content: it must give the defaults or the stored values,
// never crash, and leave the file where a write can take its place. Then one write and one read
// back check that the store still works after whatever it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/settings/settings_store.h"
#include "fuzz_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::StaticState::ResetAll();
  tw::Log::SetEchoToStderr(false);
  tw::Log::SetSink([](tw::LogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = tw::fuzz::FuzzFolder() / "settings.json";
  tw::fuzz::WriteInput(file, data, size);
  tw::SettingsStore::Open(file);
  (void)tw::SettingsStore::GetInt("LevelLock", 1);
  tw::SettingsStore::SetInt("FuzzWrite", 7);
  tw::SettingsStore::Open(file);
  if (tw::SettingsStore::GetInt("FuzzWrite", 0) != 7) std::abort();  // the write did not survive a reload
  tw::SettingsStore::Reset();
  tw::fuzz::ClearFuzzFolder();
  return 0;
}
