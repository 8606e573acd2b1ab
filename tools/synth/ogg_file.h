#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "synth/renderer.h"

namespace tw::synth {

// Vorbis' variable-bit-rate quality, -0.1 to 1. 0.3 is about 110 kbit/s for stereo music and far
// less for the short mono effects: transparent for synthesised sound at a tenth of the PCM size.
constexpr float DefaultOggQuality = 0.3f;

// Ogg Vorbis bytes of a rendering; empty with `error` set if the encoder refuses the settings.
// The same rendering always gives the same bytes (the stream's serial number is fixed). A loop's
// ends are coded knowing that it goes round: of the ways to give the encoder what lies beyond each
// end (its guess, or the loop's other end), the one whose decoded join steps least unlike the
// rendering's is kept, so the join does not click.
std::string EncodeOgg(const Rendering& rendering, float quality, std::string& error);

// Writes through a temporary file and a rename, like WriteWav.
bool WriteOgg(const std::filesystem::path& file, const Rendering& rendering, float quality, std::string& error);

struct OggInfo {
  int channels = 0;
  int sampleRate = 0;
  std::uint64_t frames = 0;

  double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// The format and exact length (in sample frames, as the decoder gives them back) of an Ogg Vorbis
// file; nullopt with `error` saying what is wrong.
std::optional<OggInfo> ReadOggInfo(const std::filesystem::path& file, std::string& error);

}  // namespace tw::synth
