#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tw {

struct PngSize {
  long long width = 0;
  long long height = 0;
};

// A PNG's size as its header gives it, read without decoding a pixel, so that a picture too
// large, or other than its sheet says, is refused before it costs memory. Nothing, with `error`,
// when the file cannot be read or does not start as a PNG does.
std::optional<PngSize> ReadPngSize(const std::filesystem::path& file, std::string& error);

}  // namespace tw
