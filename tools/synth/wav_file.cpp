/*
 * Converts renderings to 16-bit PCM WAV bytes, and reads the format and length back from WAV
 * files. Put and Get handle integers byte by byte in little-endian order, so the host's own byte
 * order doesn't matter. The writer emits a fixed 44-byte header and then the samples, while the
 * reader walks the chunk list and so skips chunks it doesn't know.
 */
#include "synth/wav_file.h"
#include "synth/replace_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tw::synth {

namespace {

void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::uint32_t Get(const std::string& in, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  // Going through unsigned char stops bytes from 0x80 up sign-extending over the higher bits.
  for (int i = 0; i < bytes; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])) << (8 * i);
  return value;
}

}  // namespace

std::string EncodeWav(const Rendering& rendering) {
  const auto channels = static_cast<std::uint32_t>(rendering.channels);
  const auto dataBytes = static_cast<std::uint32_t>(rendering.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes, hence 36 rather than 44.
  Put(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, channels, 2);
  Put(out, SampleRate, 4);
  Put(out, SampleRate * channels * 2, 4);
  Put(out, channels * 2, 2);
  Put(out, 16, 2);
  out += "data";
  Put(out, dataBytes, 4);
  for (float s : rendering.samples) {
    // Scaling by 32767 keeps +1.0 within int16 range; -1.0 becomes -32767.
    const long q = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
    Put(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(q)) & 0xffff, 2);
  }
  return out;
}

bool WriteWav(const std::filesystem::path& file, const Rendering& rendering, std::string& error) {
  return ReplaceFile(file, EncodeWav(rendering), error);
}

std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read '" + file.string() + "'";
    return std::nullopt;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    error = "'" + file.string() + "' is not a WAV file (no RIFF/WAVE header)";
    return std::nullopt;
  }
  WavInfo info;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    const std::uint32_t size = Get(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (id == "fmt " && size >= 16 && body + 16 <= bytes.size()) {
      if (Get(bytes, body, 2) != 1) {
        error = "'" + file.string() + "' is not plain PCM";
        return std::nullopt;
      }
      info.channels = static_cast<int>(Get(bytes, body + 2, 2));
      info.sampleRate = static_cast<int>(Get(bytes, body + 4, 4));
      info.bitsPerSample = static_cast<int>(Get(bytes, body + 14, 2));
      haveFormat = info.channels > 0 && info.bitsPerSample >= 8 && info.sampleRate > 0;
    } else if (id == "data") {
      // Frames can't be counted without a valid format, so data that comes first ends the walk and
      // reports the format as missing.
      if (!haveFormat) break;
      // A declared size running past the end of the file counts only the bytes present.
      const std::uint64_t available = std::min<std::uint64_t>(size, bytes.size() - body);
      // Division drops a partial last frame: 16-bit stereo takes 4 bytes a frame, so 402 bytes
      // give 100.
      info.frames = available / static_cast<std::uint64_t>(info.channels * info.bitsPerSample / 8);
      return info;
    }
    // Chunks are padded to even length, so a size of 5 advances 6 bytes past the body's start.
    at = body + size + (size & 1);
  }
  error = "'" + file.string() + "' has no " + std::string(haveFormat ? "data" : "valid format") + " chunk";
  return std::nullopt;
}

}  // namespace tw::synth
