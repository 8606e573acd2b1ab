// The shipped sounds as the game plays them: every loop joins its end to its start without a
// click, and the effects sit clearly above the music, at the game's master level, without the mix
// clipping. The figures are
// those of assets/audio/README.md ("How loud each sound plays").
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation_data.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_clip_catalog.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/master_limiter.h"
#include "engine/core/asset_library.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/data/data_catalog.h"
#include "engine/data/level_data.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/font_catalog.h"
#include "game/audio/music_controller.h"
#include "game/game_types.h"
#include "support/engine_fixture.h"
#include "synth/renderer.h"
#include "synth/score.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

const fs::path ScoresDir = fs::path(TIDEWATCH_SHIPPED_DATA_DIR).parent_path() / "assets" / "audio";

// A clip's frames as the game's player reads them: 16-bit, widened to stereo, full scale 1.
struct Decoded {
  std::vector<float> left, right;
  std::size_t Frames() const { return left.size(); }
};

Decoded Decode(const fs::path& file) {
  Decoded out;
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) return out;
  const int channels = ov_info(&vf, -1)->channels;
  char buffer[8192];
  int section = 0;
  long got = 0;
  std::vector<std::int16_t> samples;
  while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
    const auto* read = reinterpret_cast<const std::int16_t*>(buffer);
    samples.insert(samples.end(), read, read + got / 2);
  }
  ov_clear(&vf);
  for (std::size_t i = 0; i + static_cast<std::size_t>(channels) <= samples.size();
       i += static_cast<std::size_t>(channels)) {
    out.left.push_back(samples[i] / 32768.0f);
    out.right.push_back(samples[i + static_cast<std::size_t>(channels) - 1] / 32768.0f);
  }
  return out;
}

double Decibels(double level) { return 20 * std::log10(std::max(level, 1e-9)); }

// The root mean square of frames [from, to), both channels.
double Rms(const Decoded& sound, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t f = from; f < to; ++f) sum += sound.left[f] * sound.left[f] + sound.right[f] * sound.right[f];
  return to > from ? std::sqrt(sum / (2.0 * static_cast<double>(to - from))) : 0;
}

// The largest step from one frame to the next, either channel, between frames [from, to).
double LargestStep(const Decoded& sound, std::size_t from, std::size_t to) {
  double step = 0;
  for (std::size_t f = from + 1; f < to; ++f) {
    step = std::max({step, static_cast<double>(std::fabs(sound.left[f] - sound.left[f - 1])),
                     static_cast<double>(std::fabs(sound.right[f] - sound.right[f - 1]))});
  }
  return step;
}

constexpr std::size_t Rate = synth::SampleRate;

// Every score under assets/audio, by clip id.
std::map<std::string, synth::Score> ShippedScores() {
  std::map<std::string, synth::Score> scores;
  for (const auto& entry : fs::recursive_directory_iterator(ScoresDir)) {
    if (entry.path().extension() != ".score") continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    synth::ScoreParseResult parsed = synth::ParseScore(text, entry.path().string());
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    std::string id = fs::relative(entry.path(), ScoresDir).replace_extension().generic_string();
    scores.emplace(std::move(id), std::move(parsed.score));
  }
  return scores;
}

class ShippedAudioTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::RegisterGameTypes();
    DataErrors errors;
    LoadAudioClips(TIDEWATCH_ASSET_DIR, errors);
    LoadSpriteAtlases(TIDEWATCH_ASSET_DIR, errors);
    LoadFontCatalog(TIDEWATCH_ASSET_DIR, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().Format();
  }

  static fs::path FileOf(const std::string& clip) { return fs::path(TIDEWATCH_ASSET_DIR) / "audio" / (clip + ".ogg"); }
};

// The clips a source of the shipped scenes plays round and round, with where.
std::map<std::string, std::string> LoopedInTheScenes() {
  DataCatalog catalog;
  catalog.AddRoot(TIDEWATCH_SHIPPED_DATA_DIR);
  LevelData data(std::move(catalog));
  UseAnimationData(data.Catalog());
  std::map<std::string, std::string> looped;
  DataErrors errors;
  const std::vector<std::string> scenes = data.BuildOrder(errors);
  for (const std::string& name : scenes) {
    const Template* scene = data.FindScene(name, errors);
    if (!scene || !scene->Root()) continue;
    std::vector<const Entity*> open{scene->Root()};
    while (!open.empty()) {
      const Entity* entity = open.back();
      open.pop_back();
      for (const AudioSource* source : entity->GetBehaviours<AudioSource>()) {
        if (source->Loop() && source->Clip()) looped.emplace(source->Clip()->id, name + ": " + entity->Path());
      }
      for (const Entity* child : entity->Children()) open.push_back(child);
    }
  }
  EXPECT_TRUE(errors.empty()) << errors.front().Format();
  return looped;
}

TEST_F(ShippedAudioTest, EveryLoopJoinsItsEndToItsStartWithoutAClickOrAGap) {
  const std::map<std::string, synth::Score> scores = ShippedScores();
  std::set<std::string> loops;
  for (const auto& [id, score] : scores) {
    if (score.loop) loops.insert(id);
  }
  for (const auto& [clip, where] : LoopedInTheScenes()) {
    EXPECT_TRUE(loops.contains(clip)) << where << " loops '" << clip << "', whose score is no loop (`loop yes`)";
  }
  ASSERT_GE(loops.size(), 5u);

  for (const std::string& id : loops) {
    SCOPED_TRACE(id);
    const synth::Score& score = scores.at(id);
    const Decoded sound = Decode(FileOf(id));
    // Exactly the loop's length: no priming frames before it, no padding after.
    double beats = 0;
    for (const synth::Track& track : score.tracks) beats = std::max(beats, track.endBeat);
    const auto frames =
        static_cast<std::size_t>(std::lround(score.lengthBeats.value_or(beats) * score.SecondsPerBeat() * Rate));
    ASSERT_EQ(sound.Frames(), frames);

    // The step across the join is no larger than the largest in the whole loop, nor than the
    // steps around it (10 ms each side) give or take the lossy coding's own error, which differs
    // on the two sides (a 512th of full scale, -54 dBFS; a loop coded without its other end as
    // its neighbour clicks at some 40 dB below full scale).
    const std::size_t near = Rate / 100;
    const double join = std::max(std::fabs(static_cast<double>(sound.left.front()) - sound.left.back()),
                                 std::fabs(static_cast<double>(sound.right.front()) - sound.right.back()));
    const double around = std::max(LargestStep(sound, frames - near, frames), LargestStep(sound, 0, near));
    EXPECT_LE(join, around + 1.0 / 512) << "a click at the join";
    EXPECT_LE(join, LargestStep(sound, 0, frames));
    // No drop or jump in level across it: the half seconds either side within 6 dB.
    const double before = Decibels(Rms(sound, frames - Rate / 2, frames));
    const double after = Decibels(Rms(sound, 0, Rate / 2));
    EXPECT_NEAR(before, after, 6.0);
    EXPECT_GT(before, -50.0) << "silence at the join";
  }
}

// How loud a clip plays: its level as the game sets it (a source's volume; effects play at full
// volume) raised by the master level, its root mean square over the part that sounds (the 10 ms pieces within 20 dB of its
// loudest: a short effect's fading tail would otherwise count against it), and its peak.
struct Loudness {
  std::string clip;
  double volume = 1;
  double rms = 0, peak = 0;  // dBFS, as mixed
};

Loudness Measure(const Decoded& sound, const std::string& clip, double volume) {
  const std::size_t piece = Rate / 100;
  std::vector<double> pieces;
  double peak = 0;
  for (std::size_t f = 0; f + piece <= sound.Frames(); f += piece) pieces.push_back(Rms(sound, f, f + piece));
  for (std::size_t f = 0; f < sound.Frames(); ++f)
    peak = std::max({peak, std::fabs(1.0 * sound.left[f]), std::fabs(1.0 * sound.right[f])});
  const double loudest = pieces.empty() ? 0 : *std::max_element(pieces.begin(), pieces.end());
  double sum = 0;
  int sounding = 0;
  for (double level : pieces) {
    if (level < loudest / 10) continue;
    sum += level * level;
    ++sounding;
  }
  const double played = MasterLimiter::Level * volume;
  return {clip, volume, Decibels(played * std::sqrt(sum / std::max(sounding, 1))), Decibels(played * peak)};
}

// Several sounds started on the same frame (effects started in one tick), each at its volume, as
// the mixer sums them (before the master level).
Decoded Together(const std::vector<std::pair<const Decoded*, double>>& sounds) {
  std::size_t frames = 0;
  for (const auto& [sound, volume] : sounds) frames = std::max(frames, sound->Frames());
  Decoded sum;
  sum.left.assign(frames, 0);
  sum.right.assign(frames, 0);
  for (const auto& [sound, volume] : sounds) {
    for (std::size_t f = 0; f < sound->Frames(); ++f) {
      sum.left[f] += static_cast<float>(volume) * sound->left[f];
      sum.right[f] += static_cast<float>(volume) * sound->right[f];
    }
  }
  return sum;
}

// The frame of a sound's largest sample, either channel.
std::size_t PeakFrame(const Decoded& sound) {
  std::size_t at = 0;
  float peak = -1;
  for (std::size_t f = 0; f < sound.Frames(); ++f) {
    const float here = std::max(std::fabs(sound.left[f]), std::fabs(sound.right[f]));
    if (here > peak) peak = here, at = f;
  }
  return at;
}

// Adds `sound` at `volume` into the stereo `mix`, its peak frame landing on the mix's `at` with
// its peak upwards (the worst case: the peaks of all the sounds added this way meet and add up): a
// loop wraps round to fill the whole mix, anything else sounds once.
void AddPeakInto(std::vector<float>& mix, const Decoded& sound, double volume, std::size_t at, bool loop) {
  const std::size_t frame = PeakFrame(sound);
  if (sound.Frames() == 0) return;
  const float peak = std::fabs(sound.left[frame]) >= std::fabs(sound.right[frame]) ? sound.left[frame] : sound.right[frame];
  if (peak < 0) volume = -volume;
  const auto length = static_cast<std::ptrdiff_t>(sound.Frames());
  for (std::size_t f = 0; f < mix.size() / 2 && length > 0; ++f) {
    std::ptrdiff_t from =
        static_cast<std::ptrdiff_t>(f) - static_cast<std::ptrdiff_t>(at) + static_cast<std::ptrdiff_t>(frame);
    if (loop) from = ((from % length) + length) % length;
    if (from < 0 || from >= length) continue;
    mix[2 * f] += static_cast<float>(volume) * sound.left[static_cast<std::size_t>(from)];
    mix[2 * f + 1] += static_cast<float>(volume) * sound.right[static_cast<std::size_t>(from)];
  }
}

double LargestSample(const std::vector<float>& samples) {
  double peak = 0;
  for (const float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
  return peak;
}

// The ranges of assets/audio/README.md, in dB against the loudest music track.
constexpr double MusicSpread = 3;                               // the tracks within this of each other
constexpr double EffectsAboveLeast = 5, EffectsAboveMost = 10;  // effects and interface sounds
constexpr double CuesAboveLeast = -1, CuesAboveMost = 5;        // the level passed and lost
constexpr double NoisesBelowLeast = 5, NoisesBelowMost = 12;    // the towers' hums, under the music
constexpr double MusicLeast = -21, MusicMost = -19;             // dBFS rms: the loudest music track
// dBFS, before the master level: the loudest tick over the music, as the window build's mixer
// sums its channels (in 16 bits, clipping at full scale before its limiter sees them).
constexpr double BurstCeiling = -1;

TEST_F(ShippedAudioTest, EffectsSitClearlyAboveTheMusicAndADenseBurstDoesNotClip) {
  DataCatalog catalog;
  catalog.AddRoot(TIDEWATCH_SHIPPED_DATA_DIR);
  LevelData data(std::move(catalog));
  UseAnimationData(data.Catalog());
  DataErrors errors;
  const Template* audio = data.FindTemplate("Audio", errors);
  ASSERT_TRUE(audio && audio->Root()) << (errors.empty() ? "" : errors.front().Format());
  Scene live;
  const auto* controller = live.Instantiate(*audio)->GetBehaviour<game::MusicController>();
  ASSERT_TRUE(controller);

  std::map<std::string, Decoded> decoded;
  auto sound = [&](const std::string& clip) -> const Decoded& {
    auto it = decoded.find(clip);
    if (it == decoded.end()) it = decoded.emplace(clip, Decode(FileOf(clip))).first;
    return it->second;
  };
  auto measure = [&](const Ref<AudioSource>& ref) {
    const AudioSource& source = *ref.Get();
    return Measure(sound(source.Clip()->id), source.Clip()->id, source.Volume());
  };

  // The looping tracks, and every level theme at the level track's volume (a level's Audio copy
  // gives that track its clip).
  std::vector<Loudness> music, cues, effects, noises;
  const AudioSource& levelTrack = *controller->Music()[static_cast<std::size_t>(game::MusicTrack::Level)].Get();
  for (const auto& source : controller->Music()) (source.Get()->Loop() ? music : cues).push_back(measure(source));
  for (const auto& [id, score] : ShippedScores()) {
    if (id.starts_with("music/level_") && score.loop) music.push_back(Measure(sound(id), id, levelTrack.Volume()));
  }
  for (const auto& source : controller->Sounds()) effects.push_back(measure(source));
  for (const AudioClipRef& clip : controller->Effects()) effects.push_back(Measure(sound(clip->id), clip->id, 1));
  noises.push_back(measure(controller->ElectricNoise()));
  noises.push_back(measure(controller->SolarNoise()));

  const auto louder = [](const Loudness& a, const Loudness& b) { return a.rms < b.rms; };
  const Loudness& loudestMusic = *std::max_element(music.begin(), music.end(), louder);
  const double quietestMusic = std::min_element(music.begin(), music.end(), louder)->rms;
  std::string table = "clip | volume | rms dBFS | peak dBFS | against the music, dB\n";
  for (const auto* group : {&music, &cues, &effects, &noises}) {
    for (const Loudness& l : *group) {
      char line[160];
      std::snprintf(line, sizeof line, "%s | %.2f | %.1f | %.1f | %+.1f\n", l.clip.c_str(), l.volume, l.rms, l.peak,
                    l.rms - loudestMusic.rms);
      table += line;
    }
  }
  RecordProperty("loudness", table);
  std::printf("%s", table.c_str());

  EXPECT_GE(loudestMusic.rms, MusicLeast) << "the music plays too quiet for a phone";
  EXPECT_LE(loudestMusic.rms, MusicMost) << "the music plays too loud";
  EXPECT_LE(loudestMusic.rms - quietestMusic, MusicSpread) << "the music tracks differ too much in level";
  auto within = [&](const std::vector<Loudness>& group, double least, double most, const char* what) {
    for (const Loudness& l : group) {
      EXPECT_GE(l.rms - loudestMusic.rms, least) << l.clip << ": " << what << " too quiet against " << loudestMusic.clip;
      EXPECT_LE(l.rms - loudestMusic.rms, most) << l.clip << ": " << what << " too loud against " << loudestMusic.clip;
    }
  };
  within(effects, EffectsAboveLeast, EffectsAboveMost, "an effect");
  within(cues, CuesAboveLeast, CuesAboveMost, "a cue");
  within(noises, -NoisesBelowMost, -NoisesBelowLeast, "a noise");

  // The music alone is never touched by the limiter: it is not pumped.
  for (const auto& source : controller->Music()) {
    const Decoded& track = sound(source.Get()->Clip()->id);
    std::vector<float> samples;
    samples.reserve(2 * track.Frames());
    for (std::size_t f = 0; f < track.Frames(); ++f) {
      samples.push_back(source.Get()->Volume() * track.left[f]);
      samples.push_back(source.Get()->Volume() * track.right[f]);
    }
    MasterLimiter limiter(static_cast<int>(Rate));
    limiter.Process(samples.data(), track.Frames());
    EXPECT_EQ(limiter.LeastGain(), 1.0f) << source.Get()->Clip()->id << " is turned down by the limiter";
  }

  // The loudest tick of a level: a hatch lands on a fish and kills it as a harpoon is launched
  // and a fish reaches the base, all on the same frame, over both hums and the loudest music
  // track, all three at their peaks at that frame (as at some moment they are).
  std::vector<std::pair<const Decoded*, double>> effectsOfATick;
  for (const game::OneShotEffect effect :
       {game::OneShotEffect::HatchLands, game::OneShotEffect::FishKilled, game::OneShotEffect::HarpoonLaunched}) {
    effectsOfATick.emplace_back(&sound(controller->Effects()[static_cast<std::size_t>(effect)]->id), 1.0);
  }
  const AudioSource& hit = *controller->Sounds()[static_cast<std::size_t>(game::InterfaceSound::BaseHit)].Get();
  effectsOfATick.emplace_back(&sound(hit.Clip()->id), hit.Volume());
  const Decoded burst = Together(effectsOfATick);
  const AudioSource* loudestPeak = nullptr;
  double highestPeak = -200;
  for (const auto& source : controller->Music()) {
    const double peak = measure(source).peak;
    if (source.Get()->Loop() && peak > highestPeak) loudestPeak = source.Get(), highestPeak = peak;
  }
  ASSERT_TRUE(loudestPeak);
  std::vector<std::pair<const Decoded*, double>> beds{{&sound(loudestPeak->Clip()->id), loudestPeak->Volume()}};
  for (const AudioSource* noise : {controller->ElectricNoise().Get(), controller->SolarNoise().Get()}) {
    beds.emplace_back(&sound(noise->Clip()->id), noise->Volume());
  }

  // Three seconds with that moment in the middle, and the same burst again every tenth of a second
  // either side of it.
  std::vector<float> mix(2 * 3 * Rate, 0.0f);
  const std::size_t moment = 3 * Rate / 2;
  for (const auto& [bed, volume] : beds) AddPeakInto(mix, *bed, volume, moment, true);
  for (int k = -10; k <= 10; ++k) {
    const auto at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(moment) + k * static_cast<int>(Rate / 10));
    AddPeakInto(mix, burst, 1, at, false);
  }
  // What the mixer sums can be no louder than all the peaks together.
  double allPeaks = std::max(LargestSample(burst.left), LargestSample(burst.right));
  for (const auto& [bed, volume] : beds) allPeaks += volume * std::max(LargestSample(bed->left), LargestSample(bed->right));
  const double mixed = Decibels(allPeaks);
  const double raised = Decibels(MasterLimiter::Level * LargestSample(mix));
  MasterLimiter limiter(static_cast<int>(Rate));
  limiter.Process(mix.data(), mix.size() / 2);
  const double played = Decibels(LargestSample(mix));
  std::printf(
      "the loudest tick: at most %.1f dBFS as mixed; the dense mix %+.1f dBFS raised, %.1f dBFS after the "
      "limiter (%.1f dB taken off)\n",
      mixed, raised, played, -Decibels(limiter.LeastGain()));
  EXPECT_LE(mixed, BurstCeiling) << "the mixer clips the loudest tick before the limiter";
  EXPECT_LE(played, 0.0) << "the loudest tick clips after the limiter";
}

}  // namespace
}  // namespace tw
