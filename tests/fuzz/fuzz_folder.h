#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tw::fuzz {

// A folder of this process's own for the files a fuzz input becomes: in memory (/dev/shm) where
// there is one, since each input is written and read back thousands of times a second.
const std::filesystem::path& FuzzFolder();

// Replaces `file` (under the fuzz folder, folders made as needed) with the input's bytes.
void WriteInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

// Empties the fuzz folder.
void ClearFuzzFolder();

}  // namespace tw::fuzz
