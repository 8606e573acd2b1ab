// The build's synthesizer: turns the scores under assets/audio into Ogg Vorbis files (or WAV, for
// listening by hand), and lists the rendered clips with their lengths for the game.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "synth/ogg_file.h"
#include "synth/renderer.h"
#include "synth/score.h"
#include "synth/wav_file.h"

namespace {

using namespace tw::synth;

constexpr const char* Usage =
    "usage: tidewatch_synth render SCORE OUT.ogg|OUT.wav [--info]\n"
    "       tidewatch_synth catalog OUT.json ID...   (each ID's sound is OUT.json's folder/ID.ogg)\n";

// The logarithm of 0 is minus infinity, so silence gets a fixed -200. A level of 0.5 gives about
// -6.0.
double Decibels(double level) { return level > 0 ? 20.0 * std::log10(level) : -200.0; }

int Render(const std::string& scoreFile, const std::string& outFile, bool info) {
  std::ifstream in(scoreFile, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tidewatch_synth: cannot read the score '%s'\n", scoreFile.c_str());
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The parser can return several errors; all are printed, so a score can be mended in one go.
  const ScoreParseResult parsed = ParseScore(text, scoreFile);
  if (!parsed.errors.empty()) {
    for (const std::string& error : parsed.errors) std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const Rendering rendering = Render(parsed.score);
  const double peak = rendering.Peak();
  // Exactly 1.0 still passes. A peak of 1.25 is reported as +1.9 dBFS and stops here, before any
  // output is written; the Ogg encoder would otherwise flatten it to 1.
  if (peak > 1.0) {
    std::fprintf(stderr, "%s: the peak level is %.3f (%+.1f dBFS), above full scale, so it would clip: lower 'gain'\n",
                 scoreFile.c_str(), peak, Decibels(peak));
    return 1;
  }
  std::string error;
  // Only the exact extension \".ogg\" selects Vorbis; any other name is written as WAV.
  const bool ogg = std::filesystem::path(outFile).extension() == ".ogg";
  if (!(ogg ? WriteOgg(outFile, rendering, DefaultOggQuality, error) : WriteWav(outFile, rendering, error))) {
    std::fprintf(stderr, "tidewatch_synth: %s\n", error.c_str());
    return 1;
  }
  if (info) {
    double sum = 0;
    for (float s : rendering.samples) sum += static_cast<double>(s) * s;
    // Taken over the samples of all channels together; an empty rendering gives 0 instead of
    // dividing by zero.
    const double rms = rendering.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(rendering.samples.size()));
    std::printf("%s: %.3f s, %d channel%s, peak %.1f dBFS, rms %.1f dBFS\n", outFile.c_str(), rendering.Seconds(),
                rendering.channels, rendering.channels == 1 ? "" : "s", Decibels(peak), Decibels(rms));
  }
  return 0;
}

// Reads every clip's length before writing anything. A clip that fails is reported and skipped, so
// one run names all the bad ones, and then the old catalog is left as it was.
int Catalog(const std::filesystem::path& outFile, const std::vector<std::string>& ids) {
  nlohmann::json catalog = nlohmann::json::object();
  int failures = 0;
  for (const std::string& id : ids) {
    std::string error;
    const auto info = ReadOggInfo(outFile.parent_path() / (id + ".ogg"), error);
    if (!info) {
      std::fprintf(stderr, "tidewatch_synth: clip '%s': %s\n", id.c_str(), error.c_str());
      ++failures;
      continue;
    }
    // Rounded to a millionth of a second: 1.23456789 becomes 1.234568. An ID given twice just sets
    // the same entry again.
    catalog[id] = {{"file", id + ".ogg"}, {"seconds", std::round(info->Seconds() * 1e6) / 1e6}};
  }
  if (failures > 0) return 1;
  // Written beside the target and then renamed over it, so a failed write never leaves a
  // half-written catalog under the real name. The same folder keeps the rename within one file
  // system.
  const std::filesystem::path temporary = outFile.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << catalog.dump(2) << "\n";
    // Output is buffered, so a full disk may show only at the flush. The enclosing block closes
    // the stream before the rename.
    if (!out.flush()) {
      std::fprintf(stderr, "tidewatch_synth: cannot write '%s'\n", temporary.string().c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, outFile, ec);
  if (ec) {
    std::fprintf(stderr, "tidewatch_synth: cannot write '%s': %s\n", outFile.string().c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// Exits with 0 on success, 1 when the work fails and 2 when the command line is wrong. `catalog`
// with no IDs is accepted and writes an empty object.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "render" && (args.size() == 3 || (args.size() == 4 && args[3] == "--info"))) {
    return Render(args[1], args[2], args.size() == 4);
  }
  if (args.size() >= 2 && args[0] == "catalog") {
    return Catalog(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  }
  std::fputs(Usage, stderr);
  return 2;
}
