// The settings reader on a file of any content: it must give the defaults or the stored values,
// never crash, and leave the file where a write can take its place. Then one write and one read
// back check that the store still works after whatever it read. Last, the same input as what a
// second writer (another copy of the game, a hand edit) puts in the file while the store is
// open: the store's next write must keep its own change and, when the file was good, the
// other's keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/settings/settings_store.h"
#include "fuzz_folder.h"

namespace {
int errorsLogged = 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::StaticState::ResetAll();
  tw::Log::SetEchoToStderr(false);
  tw::Log::SetSink([](tw::LogLevel level, std::string_view) {
    if (level == tw::LogLevel::Error) ++errorsLogged;
  });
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

  // Two writers on one file.
  tw::fuzz::WriteInput(file, reinterpret_cast<const std::uint8_t*>(R"({"LevelLock": 3})"), 16);
  tw::SettingsStore::SetMerge("LevelLock", tw::SettingsStore::KeepHigher);
  tw::SettingsStore::Open(file);
  tw::fuzz::WriteInput(file, data, size);  // the other writer's whole file
  errorsLogged = 0;
  tw::SettingsStore::SetInt("PlayMusic", 0);
  const bool readWell = errorsLogged == 0;
  const nlohmann::json other = nlohmann::json::parse(data, data + size, nullptr, false);
  tw::SettingsStore::Open(file);
  if (tw::SettingsStore::GetInt("PlayMusic", 1) != 0) std::abort();  // this writer's change was lost
  if (readWell && other.is_object()) {
    for (const char* key : {"Keep", "LevelLock"}) {
      const auto found = other.find(key);
      if (found == other.end() || !found->is_number_integer()) continue;
      // A key this writer did not change keeps what the other wrote, progress too.
      if (tw::SettingsStore::GetInt(key, 0) != found->get<long long>()) std::abort();
    }
  }
  tw::SettingsStore::Reset();
  tw::fuzz::ClearFuzzFolder();
  return 0;
}
