#include "engine/render/png_header.h"

#include <cstring>
#include <fstream>

namespace tw {

std::optional<PngSize> ReadPngSize(const std::filesystem::path& file, std::string& error) {
  // The signature, then the first chunk, which must be IHDR: its length (13), its name, then
  // width and height as 4-byte big-endian numbers.
  static const unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  unsigned char head[24];
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return std::nullopt;
  }
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (in.gcount() != static_cast<std::streamsize>(sizeof head) || std::memcmp(head, Signature, 8) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0) {
    error = "is not a PNG image";
    return std::nullopt;
  }
  const auto big = [&](int at) {
    return (static_cast<long long>(head[at]) << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
  };
  return PngSize{big(16), big(20)};
}

}  // namespace tw
