/*
 * Gives a fuzzer process one scratch folder, made on the first call to FuzzFolder() and kept for
 * the whole run. Inputs are written over each other in it, and it can be emptied between them.
 */
#include "fuzz_folder.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

namespace tw::fuzz {

namespace fs = std::filesystem;

const fs::path& FuzzFolder() {
  static const fs::path folder = [] {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path made = base / ("tidewatch-fuzz-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder of the same name may be left from an earlier run.
    fs::remove_all(made, ec);
    fs::create_directories(made);
    return made;
  }();
  return folder;
}

void WriteInput(const fs::path& file, const std::uint8_t* data, std::size_t size) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void ClearFuzzFolder() {
  std::error_code ec;
  // The folder itself stays, since FuzzFolder() makes it only once.
  for (const fs::directory_entry& entry : fs::directory_iterator(FuzzFolder(), ec)) fs::remove_all(entry.path(), ec);
}

namespace {
// The folder goes when the fuzzer exits normally (-max_total_time, -runs).
struct RemoveAtExit {
  ~RemoveAtExit() {
    std::error_code ec;
    fs::remove_all(FuzzFolder(), ec);
  }
} removeAtExit;
}  // namespace

}  // namespace tw::fuzz
