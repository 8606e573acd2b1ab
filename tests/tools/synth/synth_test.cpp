/*
 * Follows sound from score text to file: text is parsed into a Score, the Score is rendered to
 * samples, and samples are written as WAV or Ogg Vorbis and read back. The parser tests check
 * notes and error text, the render tests check lengths, levels and repeatability, and the file
 * tests check format, size and decoded sound. Several tests put the same two instruments ahead of
 * their own text, so the line numbers they expect depend on that block. Files go to the temporary
 * directory under names holding the process id, so test processes running side by side do not
 * share them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "synth/ogg_file.h"
#include "synth/renderer.h"
#include "synth/score.h"
#include "synth/wav_file.h"

namespace tw::synth {
namespace {

namespace fs = std::filesystem;

const std::string Instruments = R"(
instrument beep
  wave square
  adsr 0.01 0.05 0.5 0.1
  volume 0.5
end
instrument hiss
  wave noise
  adsr 0 0.02 0 0.02
  filter highpass 3000
end
)";

// An ASSERT cannot be used in a function that returns a value, so a bad score records a failure
// with its first error and the test goes on with whatever was parsed.
Score Parsed(const std::string& text) {
  ScoreParseResult result = ParseScore(text, "test.score");
  EXPECT_TRUE(result.errors.empty()) << (result.errors.empty() ? "" : result.errors[0]);
  return result.score;
}

TEST(SynthScoreTest, PitchNames) {
  // Middle C is 60 and an octave is 12 steps: F#3 is 48 + 6 = 54 and Bb2 is 36 + 10 = 46. B#3 is
  // 48 + 11 + 1 = 60, the same pitch as C4.
  const std::vector<std::pair<std::string, double>> good = {{"C4", 60}, {"A4", 69},  {"F#3", 54}, {"Bb2", 46},
                                                            {"C-1", 0}, {"G9", 127}, {"B#3", 60}};
  for (const auto& [name, midi] : good) EXPECT_EQ(ParsePitch(name), midi) << name;
  // Some of these are malformed: an unknown or lower-case letter, no octave, text left over.
  // Others are well formed but out of the range 0 to 127: Cb-1 would be -1, Ab9 128 and C10 132.
  for (const std::string bad : {"H4", "C", "c4", "C10", "Cb-1", "C#", "C4x", "Ab9"}) {
    EXPECT_FALSE(ParsePitch(bad)) << bad;
  }
}

TEST(SynthScoreTest, NotesChordsRestsRepeatsAndTransposition) {
  // The beats add up as 0.5 for C4, 0.5 for the rest, 2 for the chord, four hits of 1 each (2 x 2
  // repeats) and a last rest of 1, which makes 8. A word with no ':' lasts one beat.
  const Score score = Parsed(Instruments + R"(
tempo 90   # a comment; the sharp below is not one
track beep
  C4:0.5@0.5 r:1/2 F#4+A4:2
  repeat 2
    transpose 12
    repeat 2
      x
    end
  end
  r
end
)");
  EXPECT_EQ(score.tempo, 90);
  ASSERT_EQ(score.tracks.size(), 1u);
  const Track& track = score.tracks[0];
  EXPECT_EQ(track.instrumentIndex, 0);
  // The closing rest counts: the last hit ends on beat 7, the track on beat 8.
  EXPECT_DOUBLE_EQ(track.endBeat, 8);
  ASSERT_EQ(track.notes.size(), 6u);
  EXPECT_EQ(track.notes[0].pitches, std::vector<double>{60});
  EXPECT_DOUBLE_EQ(track.notes[0].velocity, 0.5);
  EXPECT_DOUBLE_EQ(track.notes[1].startBeat, 1);
  EXPECT_EQ(track.notes[1].pitches, (std::vector<double>{66, 69}));
  std::vector<double> starts;
  for (std::size_t i = 2; i < track.notes.size(); ++i) {
    starts.push_back(track.notes[i].startBeat);
    // The hit 'x' comes out as 60 raised by the 12 of 'transpose', which also reaches into the
    // inner repeat.
    EXPECT_EQ(track.notes[i].pitches, std::vector<double>{72});
  }
  EXPECT_EQ(starts, (std::vector<double>{3, 4, 5, 6}));
}

TEST(SynthScoreTest, MistakesAreReportedWithTheirLines) {
  struct Case {
    std::string body;  // after the two instruments, which end on line 11
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"tempo fast\ntrack beep\n  C4\nend", ":12: the tempo must be a number from 1 to 1000, got 'fast'"},
      {"tempo 90\ntempo 100\ntrack beep\n  C4\nend", ":13: 'tempo' is given twice (first on line 12)"},
      {"volume 1\ntrack beep\n  C4\nend", ":12: unknown setting 'volume'"},
      {"track beep\n  C4 H4:1\nend", ":13: 'H4:1': 'H4' is not a note"},
      {"track beep\n  C4:0\nend", ":13: 'C4:0': the length after ':' must be"},
      {"track beep\n  C4@2\nend", ":13: 'C4@2': the velocity after '@' must be"},
      {"track flute\n  C4\nend", ":12: track plays instrument 'flute', which is not defined"},
      {"track beep\n  C4\n", ":12: track 'beep' has no 'end'"},
      {"track beep\n  repeat 2\n  C4\nend",
       ":12: track 'beep' has no 'end' (each 'repeat' in it takes an 'end' of its "
       "own)"},
      {"loop yes\nlength 2\ntrack beep\n  C4:3\nend", ":14: track 'beep' runs to beat 3, past the loop length of 2 beats"},
      {"channels 3\ntrack beep\n  C4\nend", ":12: channels must be 1 (mono) or 2 (stereo)"},
      {"instrument pad\n  wave sinus\nend\ntrack pad\n  C4\nend", ":13: unknown wave 'sinus'"},
      {"instrument pad\n  cutoffsweep 300 0.2\nend\ntrack pad\n  C4\nend", ":14: 'cutoffsweep' needs a 'filter'"},
      {"instrument pad\n  adsr 0.1 0.1 2 0.1\nend\ntrack pad\n  C4\nend",
       ":13: the sustain level must be a number from 0 to 1"},
      {"instrument beep\nend\ntrack beep\n  C4\nend", ":12: instrument 'beep' is defined twice (first on line 2)"},
      {"tempo 90", ":1: the score has no notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const ScoreParseResult result = ParseScore(Instruments + c.body, "bad.score");
    // Exactly one error is wanted, so a mistake must not set off further messages about the lines
    // after it.
    ASSERT_EQ(result.errors.size(), 1u) << result.errors[0] << (result.errors.size() > 1 ? "\n" + result.errors[1] : "");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // error begins with the file name.
    EXPECT_EQ(result.errors[0].rfind("bad.score:", 0), 0u) << result.errors[0];
    EXPECT_NE(result.errors[0].find(c.expected), std::string::npos) << result.errors[0];
  }
}

TEST(SynthScoreTest, EveryBadLineIsReportedNotOnlyTheFirst) {
  // The three are the unknown setting 'gain', the note 'Q4' and the length in 'r:x'. The last two
  // share a line, so errors are counted by word and not by line.
  const ScoreParseResult result = ParseScore(Instruments + "gain loud\ntrack beep\n  C4 Q4 r:x\nend", "bad.score");
  EXPECT_EQ(result.errors.size(), 3u);
}

TEST(SynthRenderTest, SameScoreSameBytesAndTheSeedChangesTheNoise) {
  // The hiss track is needed for the seed check: its noise wave is what a different seed changes.
  const std::string text = Instruments + "track hiss\n  x x\nend\ntrack beep\n  C4 E4\nend\n";
  const std::string first = EncodeWav(Render(Parsed(text)));
  EXPECT_EQ(EncodeWav(Render(Parsed(text))), first);
  EXPECT_NE(EncodeWav(Render(Parsed("seed 2\n" + text))), first);
}

TEST(SynthRenderTest, LengthFollowsTheNotesTheLengthOrTheLoop) {
  struct Case {
    std::string settings;
    double seconds;
    // Without a length or a loop the end depends on the release, so the first case accepts 0.995
    // to 1.105 s, which spans the 1.0 s of notes and a tail of up to 0.1 s. The other lengths are
    // fixed by beats, such as 3 x 0.5 = 1.5 s, and get a tight tolerance.
    double tolerance;
  };
  // Two beats of 0.5 s; the beep's release adds at most 0.1 s.
  const std::vector<Case> cases = {{"tempo 120", 1.05, 0.055},
                                   {"tempo 120\nlength 3", 1.5, 1e-4},
                                   {"tempo 120\nloop yes\nlength 4", 2.0, 1e-4},
                                   {"tempo 120\nloop yes", 1.0, 1e-4},
                                   {"tempo 120\nchannels 2\nloop yes", 1.0, 1e-4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // The settings have no line break at their end; the one that opens Instruments supplies it.
    const Rendering rendering = Render(Parsed(c.settings + Instruments + "track beep\n  C4 E4\nend\n"));
    EXPECT_NEAR(rendering.Seconds(), c.seconds, c.tolerance);
    EXPECT_GT(rendering.Peak(), 0.1);
    EXPECT_LE(rendering.Peak(), 1.0);
  }
}

TEST(SynthRenderTest, ALoopCarriesTheTailOfItsLastNoteOverItsStart) {
  // Silent for its first beat but for the release of the note on its last beat.
  const std::string text = R"(
tempo 60
loop yes
instrument ring
  wave sine
  adsr 0.01 0 1 0.8
end
track ring
  r:3 A4:1
end
)";
  const Rendering rendering = Render(Parsed(text));
  // At tempo 60 a beat is a second, so three beats of rest and one of note make four seconds. The
  // release of 0.8 s adds no frames, since it is folded back onto the start.
  ASSERT_EQ(rendering.Frames(), 4u * SampleRate);
  auto level = [&](std::size_t from, std::size_t to) {
    double peak = 0;
    // The sample index is used as a frame index, which holds because this score renders to one
    // channel.
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(static_cast<double>(rendering.samples[i])));
    return peak;
  };
  EXPECT_GT(level(0, SampleRate / 10), 0.05);                              // the wrapped tail
  // The tail is over 0.8 s into the loop, so the whole second from 1 s to 2 s must be exactly
  // zero.
  EXPECT_EQ(level(SampleRate, 2 * SampleRate), 0.0);                       // past the tail: silence
  // Even in an unbroken sine the neighbouring samples differ: at 440 Hz and 44100 samples a second
  // by up to 2 x pi x 440 / 44100, about 0.063 of the peak. The limit sits just above that.
  EXPECT_NEAR(rendering.samples.front(), rendering.samples.back(), 0.07);  // no jump at the seam
}

TEST(SynthWavTest, WrittenFileReadsBackWithItsFormatAndLength) {
  const fs::path dir = fs::temp_directory_path() / ("tidewatch-synth-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  Rendering rendering;
  rendering.channels = 2;
  // Samples of the two channels are interleaved, so 2 x 22050 values are 22050 frames, or 0.5 s.
  rendering.samples.assign(2 * 22050, 0.25f);
  std::string error;
  // The folder "sub" does not exist yet, so the writer has to make it.
  ASSERT_TRUE(WriteWav(dir / "sub" / "half.wav", rendering, error)) << error;
  const auto info = ReadWavInfo(dir / "sub" / "half.wav", error);
  ASSERT_TRUE(info) << error;
  EXPECT_EQ(info->channels, 2);
  EXPECT_EQ(info->sampleRate, SampleRate);
  EXPECT_EQ(info->bitsPerSample, 16);
  EXPECT_DOUBLE_EQ(info->Seconds(), 0.5);
  // No temporary file may be left beside the finished one.
  EXPECT_FALSE(fs::exists(dir / "sub" / "half.wav.tmp"));

  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before it is read.
  std::ofstream(dir / "text.wav") << "not a sound at all";
  EXPECT_FALSE(ReadWavInfo(dir / "text.wav", error));
  EXPECT_NE(error.find("not a WAV file"), std::string::npos) << error;
  EXPECT_FALSE(ReadWavInfo(dir / "missing.wav", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  fs::remove_all(dir);
}

TEST(SynthOggTest, EncodedStereoDecodesToTheSameSoundOnTheSameSideWithItsExactLength) {
  const fs::path dir = fs::temp_directory_path() / ("tidewatch-synth-ogg-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // An odd length, so a lost or padded last block shows; a tone on the left only, so swapped
  // channels show.
  Rendering rendering;
  rendering.channels = 2;
  // 22050 + 123 = 22173 frames.
  const std::size_t frames = SampleRate / 2 + 123;
  for (std::size_t i = 0; i < frames; ++i) {
    rendering.samples.push_back(0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / SampleRate)));
    rendering.samples.push_back(0.0f);
  }
  std::string error;
  ASSERT_TRUE(WriteOgg(dir / "sub" / "tone.ogg", rendering, DefaultOggQuality, error)) << error;
  EXPECT_FALSE(fs::exists(dir / "sub" / "tone.ogg.tmp"));
  // As 16-bit samples this is 22173 x 2 x 2 = 88692 bytes, so the file must stay below a fifth of
  // that, 17738 bytes.
  EXPECT_LT(fs::file_size(dir / "sub" / "tone.ogg"), rendering.samples.size() * 2 / 5);  // far below 16-bit PCM
  // Two encodings of one rendering must agree byte for byte, so nothing that varies between calls
  // may enter the stream.
  EXPECT_EQ(EncodeOgg(rendering, DefaultOggQuality, error), EncodeOgg(rendering, DefaultOggQuality, error));

  const auto info = ReadOggInfo(dir / "sub" / "tone.ogg", error);
  ASSERT_TRUE(info) << error;
  EXPECT_EQ(info->channels, 2);
  EXPECT_EQ(info->sampleRate, SampleRate);
  EXPECT_EQ(info->frames, frames);

  OggVorbis_File vf;
  ASSERT_EQ(ov_fopen((dir / "sub" / "tone.ogg").c_str(), &vf), 0);
  double left = 0, right = 0;
  std::size_t decoded = 0;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long n = ov_read_float(&vf, &pcm, 1024, &section);
    // Zero is the end of the stream and a negative value an error. Both stop the loop, and a
    // decode that stops early then shows in the frame count below.
    if (n <= 0) break;
    for (long i = 0; i < n; ++i) {
      // Sums of squares are gathered for each side, to be turned into root mean square levels
      // after the loop.
      left += static_cast<double>(pcm[0][i]) * pcm[0][i];
      right += static_cast<double>(pcm[1][i]) * pcm[1][i];
    }
    decoded += static_cast<std::size_t>(n);
  }
  // This also closes the file that ov_fopen opened.
  ov_clear(&vf);
  EXPECT_EQ(decoded, frames);
  // A sine of peak 0.5 has a root mean square of 0.5 / sqrt(2), about 0.354. The right side was
  // silent, so only coding noise is allowed there.
  EXPECT_NEAR(std::sqrt(left / static_cast<double>(frames)), 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_LT(std::sqrt(right / static_cast<double>(frames)), 0.01);

  std::ofstream(dir / "text.ogg") << "not a sound at all";
  EXPECT_FALSE(ReadOggInfo(dir / "text.ogg", error));
  EXPECT_NE(error.find("not an Ogg Vorbis file"), std::string::npos) << error;
  EXPECT_FALSE(ReadOggInfo(dir / "missing.ogg", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  fs::remove_all(dir);
}

// Tones of whole cycles in the loop join smoothly as rendered; coded as a plain sound, with the
// encoder's guesses beyond its ends, each of them clicks at the join some 30 dB below full scale.
TEST(SynthOggTest, ALoopDecodesWithNoStepAtItsJoinBeyondTheRenderingsOwn) {
  const fs::path file = fs::temp_directory_path() / ("tidewatch-synth-loop-" + std::to_string(::getpid()) + ".ogg");
  struct Tone {
    double hz, level;
  };
  // Half a second holds a whole number of cycles of any even frequency, 200 Hz giving 100, so each
  // tone meets its own start. The levels in a loop add up to 0.7 at most, which keeps the sum from
  // clipping.
  const std::vector<std::vector<Tone>> loops = {{{200, 0.3}, {2000, 0.3}}, {{6000, 0.6}}, {{3000, 0.4}, {7000, 0.3}}};
  for (const std::vector<Tone>& tones : loops) {
    SCOPED_TRACE(tones.front().hz);
    Rendering rendering;
    rendering.loop = true;
    const std::size_t frames = SampleRate / 2;
    for (std::size_t i = 0; i < frames; ++i) {
      double s = 0;
      for (const Tone& tone : tones) s += tone.level * std::sin(2 * M_PI * tone.hz * static_cast<double>(i) / SampleRate);
      rendering.samples.push_back(static_cast<float>(s));
    }
    std::string error;
    ASSERT_TRUE(WriteOgg(file, rendering, DefaultOggQuality, error)) << error;
    OggVorbis_File vf;
    ASSERT_EQ(ov_fopen(file.c_str(), &vf), 0);
    std::vector<float> decoded;
    for (;;) {
      float** pcm = nullptr;
      int section = 0;
      const long n = ov_read_float(&vf, &pcm, 1024, &section);
      if (n <= 0) break;
      decoded.insert(decoded.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    ASSERT_EQ(decoded.size(), frames);
    // On repeat the last sample is followed by the first, so their difference is the step heard at
    // the join.
    const double step = decoded.front() - decoded.back();
    // The rendering has a step of its own, which is no click: for 6000 Hz at 0.6 the first sample
    // is 0 and the last about -0.45. Only the difference between the two steps is judged.
    const double rendered = rendering.samples.front() - rendering.samples.back();
    // 1/128 is about 42 dB below full scale, well under a click at 30 dB below.
    EXPECT_LT(std::fabs(step - rendered), 1.0 / 128);
  }
  fs::remove(file);
}

}  // namespace
}  // namespace tw::synth
