#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "synth/renderer.h"

namespace tw::synth {

// 16-bit PCM WAV bytes of a rendering (samples beyond full scale are clamped).
std::string EncodeWav(const Rendering& rendering);

// Writes through a temporary file and a rename, so a failed build never leaves half a sound behind.
bool WriteWav(const std::filesystem::path& file, const Rendering& rendering, std::string& error);

struct WavInfo {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::uint64_t frames = 0;

  double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// The format and length of a PCM WAV file; nullopt with `error` saying what is wrong.
std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file, std::string& error);

}  // namespace tw::synth
