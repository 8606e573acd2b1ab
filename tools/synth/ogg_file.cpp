#include "synth/ogg_file.h"
#include "synth/replace_file.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

namespace tw::synth {

namespace {

constexpr int FixedSerial = 0x54574f47;  // a constant, so that a build is byte for byte repeatable
constexpr std::size_t BlockFrames = 4096;

// libvorbis' state, torn down in reverse order however the encoding ends.
struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  bool analysing = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (analysing) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

void Append(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// Moves whatever the analysis has finished into pages.
void Drain(Encoder& e, std::string& out) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
    vorbis_analysis(&e.block, nullptr);
    vorbis_bitrate_addblock(&e.block);
    while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
      ogg_stream_packetin(&e.stream, &packet);
      while (ogg_stream_pageout(&e.stream, &page) != 0) Append(out, page);
    }
  }
}

// A loop's sample at any frame, before its start or past its end too: the loop repeats both ways.
float LoopSample(const Rendering& rendering, std::ptrdiff_t frame, std::size_t channel) {
  const auto frames = static_cast<std::ptrdiff_t>(rendering.Frames());
  const std::ptrdiff_t wrapped = ((frame % frames) + frames) % frames;
  const std::size_t index = static_cast<std::size_t>(wrapped) * static_cast<std::size_t>(rendering.channels) + channel;
  return std::clamp(rendering.samples[index], -1.0f, 1.0f);
}

// Vorbis codes each block overlapped with its neighbours, so the encoder needs samples before the
// first and after the last. libvorbis keeps them in its state's buffer (half a long block before
// the first sample, three long blocks after the end is marked) and fills them with a guess
// continued from each end. A loop's true neighbours are its own other end, which may go there
// instead; which of the two codes a given loop's join more cleanly depends on the music there
// (the true start after the end brings a downbeat's pre-echo to the end), so EncodeOgg tries both.
void PutTheLoopsEndBeforeItsStart(vorbis_dsp_state& dsp, const Rendering& rendering) {
  const auto before = static_cast<std::ptrdiff_t>(dsp.pcm_current);
  for (std::size_t c = 0; c < static_cast<std::size_t>(rendering.channels); ++c) {
    for (std::ptrdiff_t i = 0; i < before; ++i) dsp.pcm[c][i] = LoopSample(rendering, i - before, c);
  }
  dsp.preextrapolate = 1;  // so it is not overwritten by the guess backwards from the start
}

// After vorbis_analysis_wrote(0), which marks the end and guesses what follows, and before the
// last blocks are coded.
void PutTheLoopsStartAfterItsEnd(vorbis_dsp_state& dsp, const Rendering& rendering) {
  for (std::size_t c = 0; c < static_cast<std::size_t>(rendering.channels); ++c) {
    for (int i = dsp.eofflag; i < dsp.pcm_current; ++i) dsp.pcm[c][i] = LoopSample(rendering, i - dsp.eofflag, c);
  }
}

// Which of a loop's ends the encoder is given the other end beside.
struct LoopContext {
  bool endBeforeStart = false;
  bool startAfterEnd = false;
};

std::string Encode(const Rendering& rendering, float quality, LoopContext context, std::string& error) {
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, rendering.channels, SampleRate, quality) != 0) {
    error = "the Vorbis encoder refuses " + std::to_string(rendering.channels) + " channel(s) at quality " +
            std::to_string(quality);
    return {};
  }
  vorbis_comment_add_tag(&e.comment, "ENCODER", "tidewatch_synth");
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  ogg_stream_init(&e.stream, FixedSerial);
  e.analysing = true;
  if (context.endBeforeStart) PutTheLoopsEndBeforeItsStart(e.dsp, rendering);

  std::string out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &header);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  // The audio starts on a page of its own, as the Ogg Vorbis mapping asks.
  while (ogg_stream_flush(&e.stream, &page) != 0) Append(out, page);

  const auto channels = static_cast<std::size_t>(rendering.channels);
  const std::size_t frames = rendering.Frames();
  for (std::size_t start = 0; start < frames; start += BlockFrames) {
    const std::size_t count = std::min(BlockFrames, frames - start);
    float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(count));
    for (std::size_t f = 0; f < count; ++f) {
      for (std::size_t c = 0; c < channels; ++c) {
        buffer[c][f] = std::clamp(rendering.samples[(start + f) * channels + c], -1.0f, 1.0f);
      }
    }
    vorbis_analysis_wrote(&e.dsp, static_cast<int>(count));
    Drain(e, out);
  }
  vorbis_analysis_wrote(&e.dsp, 0);  // the end of the stream
  if (context.startAfterEnd) PutTheLoopsStartAfterItsEnd(e.dsp, rendering);
  Drain(e, out);
  while (ogg_stream_flush(&e.stream, &page) != 0) Append(out, page);
  return out;
}

// libvorbisfile reading from bytes in memory.
struct MemoryFile {
  const std::string* bytes;
  std::size_t at = 0;
  static std::size_t Read(void* to, std::size_t size, std::size_t count, void* self) {
    auto& file = *static_cast<MemoryFile*>(self);
    const std::size_t n = std::min(size * count, file.bytes->size() - file.at);
    std::copy_n(file.bytes->data() + file.at, n, static_cast<char*>(to));
    file.at += n;
    return size > 0 ? n / size : 0;
  }
};

// How much the coding adds to the step from a loop's last frame to its first, decoded as the game
// decodes it (16 bits); infinite if it will not decode.
double ExtraStepAtTheJoin(const std::string& bytes, const Rendering& rendering) {
  MemoryFile file{&bytes};
  OggVorbis_File vf;
  const ov_callbacks callbacks{MemoryFile::Read, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return 1e9;
  std::vector<std::int16_t> decoded;
  char buffer[8192];
  int section = 0;
  long got = 0;
  while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
    decoded.insert(decoded.end(), samples, samples + got / 2);
  }
  ov_clear(&vf);
  if (decoded.size() != rendering.samples.size()) return 1e9;
  const auto channels = static_cast<std::size_t>(rendering.channels);
  const std::size_t last = decoded.size() - channels;
  double extra = 0;
  for (std::size_t c = 0; c < channels; ++c) {
    const double step = (decoded[c] - decoded[last + c]) / 32768.0;
    const double rendered =
        std::clamp(rendering.samples[c], -1.0f, 1.0f) - std::clamp(rendering.samples[last + c], -1.0f, 1.0f);
    extra = std::max(extra, std::fabs(step - rendered));
  }
  return extra;
}

}  // namespace

std::string EncodeOgg(const Rendering& rendering, float quality, std::string& error) {
  if (!rendering.loop || rendering.Frames() == 0) return Encode(rendering, quality, {}, error);
  std::string best;
  double bestExtra = 0;
  for (const LoopContext context :
       {LoopContext{false, false}, LoopContext{true, false}, LoopContext{false, true}, LoopContext{true, true}}) {
    std::string bytes = Encode(rendering, quality, context, error);
    if (bytes.empty()) return {};
    const double extra = ExtraStepAtTheJoin(bytes, rendering);
    if (best.empty() || extra < bestExtra) {
      best = std::move(bytes);
      bestExtra = extra;
    }
  }
  return best;
}

bool WriteOgg(const std::filesystem::path& file, const Rendering& rendering, float quality, std::string& error) {
  const std::string bytes = EncodeOgg(rendering, quality, error);
  return !bytes.empty() && ReplaceFile(file, bytes, error);
}

std::optional<OggInfo> ReadOggInfo(const std::filesystem::path& file, std::string& error) {
  {
    std::ifstream probe(file, std::ios::binary);
    if (!probe) {
      error = "cannot read '" + file.string() + "'";
      return std::nullopt;
    }
  }
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) {
    error = "'" + file.string() + "' is not an Ogg Vorbis file";
    return std::nullopt;
  }
  OggInfo info;
  const vorbis_info* vi = ov_info(&vf, -1);
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (vi) {
    info.channels = vi->channels;
    info.sampleRate = static_cast<int>(vi->rate);
  }
  ov_clear(&vf);
  if (!vi || total < 0) {
    error = "'" + file.string() + "' has no readable length";
    return std::nullopt;
  }
  info.frames = static_cast<std::uint64_t>(total);
  return info;
}

}  // namespace tw::synth
