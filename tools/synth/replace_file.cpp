/*
 * Puts the bytes in a temporary file and renames it over the target only once the whole write has
 * succeeded.
 */
#include "synth/replace_file.h"

#include <fstream>
#include <system_error>

namespace tw::synth {

bool ReplaceFile(const std::filesystem::path& file, const std::string& bytes, std::string& error) {
  std::error_code ec;
  // A failure here is not reported by itself; opening the temporary then fails and gives the
  // error.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temporary = file.string() + ".tmp";
  {
    // The inner block closes the stream before the rename, which Windows would refuse on an open
    // file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      error = "cannot write '" + temporary.string() + "'";
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    error = "cannot rename '" + temporary.string() + "' to '" + file.string() + "': " + ec.message();
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace tw::synth
