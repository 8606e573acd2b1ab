// The SDL_mixer device on SDL's dummy sound driver, which plays in real time into nowhere: voice
// ids, their channels, and what it reports.
#define SDL_MAIN_HANDLED
#include "engine/platform/sdl/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/master_limiter.h"
#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "support/audio_events.h"
#include "support/engine_fixture.h"
#include "synth/ogg_file.h"

#include <vorbis/vorbisfile.h>

namespace tw {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV of silence.
void WriteWav(const fs::path& file, double seconds) {
  const std::uint32_t rate = 44100;
  const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
  const std::uint32_t bytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + bytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out << "data";
  u32(bytes);
  const std::vector<char> silence(bytes, 0);
  out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

using testing::Describe;

class SdlAudioDeviceTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _blip = Clip("sfx/blip", 0.02);
    _hum = Clip("music/hum", 1.0);

    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::string error;
    _device = SdlAudioDevice::Open(error);
    if (!_device) GTEST_SKIP() << "SDL's dummy sound driver will not open here: " << error;
    _device->SetListener([this](const AudioEvent& event) { _events.push_back(Describe(event)); });
  }
  void TearDown() override {
    _device.reset();
    EngineTest::TearDown();
  }

  AudioClip Clip(const std::string& id, double seconds) {
    AudioClip clip;
    clip.id = id;
    clip.file = _dir / (id.substr(id.find('/') + 1) + ".wav");
    clip.seconds = seconds;
    WriteWav(clip.file, seconds);
    return clip;
  }

  // Waits (for real time: the mixer plays in real time) until the voice's channel has run out.
  void WaitUntilSilent(VoiceId voice) {
    for (int i = 0; i < 400 && _device->IsPlaying(voice); ++i) SDL_Delay(5);
    ASSERT_FALSE(_device->IsPlaying(voice)) << "voice #" << voice << " is still playing after 2 s";
  }

  AudioClip _blip, _hum;
  std::unique_ptr<SdlAudioDevice> _device;
  std::vector<std::string> _events;
};

TEST_F(SdlAudioDeviceTest, AVoicePlaysUntilItsSoundRunsOutAndIsReportedFinished) {
  // Long enough to be still sounding a few lines later on a slow (sanitized, loaded) machine:
  // the mixer plays in real time, whatever the test is doing.
  const AudioClip note = Clip("sfx/note", 0.5);
  const VoiceId voice = _device->Play(note, false, 0.5f);
  ASSERT_NE(voice, 0u);
  EXPECT_TRUE(_device->IsPlaying(voice));
  _device->Update(0.016);
  EXPECT_EQ(_events, (std::vector<std::string>{"start sfx/note #1"}));
  WaitUntilSilent(voice);
  _device->Update(0.016);
  EXPECT_EQ(_events, (std::vector<std::string>{"start sfx/note #1", "stop sfx/note #1 finished"}));
  _device->Stop(voice);  // finished already: nothing more to report
  EXPECT_EQ(_events.size(), 2u);
}

TEST_F(SdlAudioDeviceTest, AChannelPlayingANewVoiceDoesNotReviveTheOldOne) {
  const VoiceId first = _device->Play(_blip, false, 1);
  WaitUntilSilent(first);
  // No Update in between: the new voice takes the old one's channel before it was reported.
  const VoiceId second = _device->Play(_hum, false, 1);
  EXPECT_NE(first, second);
  EXPECT_FALSE(_device->IsPlaying(first));
  EXPECT_TRUE(_device->IsPlaying(second));
  EXPECT_EQ(_events, (std::vector<std::string>{"start sfx/blip #1", "stop sfx/blip #1 finished", "start music/hum #2"}));
  _device->Stop(second);
  EXPECT_FALSE(_device->IsPlaying(second));
  EXPECT_EQ(_events.back(), "stop music/hum #2 stopped");
}

TEST_F(SdlAudioDeviceTest, MoreVoicesThanChannelsGetMoreChannelsAndStopOneByOne) {
  std::vector<VoiceId> voices;
  const int count = SdlAudioDevice::FirstChannels * 2 + 3;
  for (int i = 0; i < count; ++i) voices.push_back(_device->Play(_hum, true, 1));
  EXPECT_GE(_device->ChannelCount(), count);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(voices[static_cast<std::size_t>(i)], static_cast<VoiceId>(i + 1));
    EXPECT_TRUE(_device->IsPlaying(voices[static_cast<std::size_t>(i)]));
  }
  _device->Stop(voices[3]);
  EXPECT_FALSE(_device->IsPlaying(voices[3]));
  EXPECT_TRUE(_device->IsPlaying(voices[4]));
  EXPECT_EQ(_events.back(), "stop music/hum #4 stopped");
  // Looping, so none has finished.
  _device->Update(0.016);
  EXPECT_EQ(_events.back(), "stop music/hum #4 stopped");
}

TEST_F(SdlAudioDeviceTest, AnOggVorbisClipAsTheBuildEncodesItPlaysForItsLength) {
  synth::Rendering tone;
  tone.channels = 2;
  for (int i = 0; i < synth::SampleRate / 20; ++i) {
    const float s = 0.3f * static_cast<float>(i % 100) / 100.0f;
    tone.samples.insert(tone.samples.end(), {s, -s});
  }
  AudioClip clip;
  clip.id = "sfx/tone";
  clip.file = _dir / "tone.ogg";
  clip.seconds = 0.05;
  std::string error;
  ASSERT_TRUE(synth::WriteOgg(clip.file, tone, synth::DefaultOggQuality, error)) << error;
  const auto info = synth::ReadOggInfo(clip.file, error);
  ASSERT_TRUE(info) << error;
  EXPECT_EQ(info->frames, tone.Frames());  // the catalog's lengths are exact

  const VoiceId voice = _device->Play(clip, false, 1);
  ASSERT_NE(voice, 0u);
  EXPECT_TRUE(_device->IsPlaying(voice));
  EXPECT_TRUE(_log.empty()) << _log[0];
  WaitUntilSilent(voice);
}

// The loudest sample the mixer has put out since the last reset, from its own thread.
std::atomic<int> MixedPeak{0};
void NotePeak(void*, Uint8* stream, int bytes) {
  const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
  int peak = 0;
  for (int i = 0; i < bytes / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  if (peak > MixedPeak) MixedPeak = peak;
}

TEST_F(SdlAudioDeviceTest, ALongOggClipIsReadAsItPlaysEndsWhenItRunsOutAndLoopsOnWhenAsked) {
  // Mono, as the build encodes its music: the stream widens it to the mixer's stereo. The catalog
  // counts it as long (the device goes by that), though its file holds only 0.3 s.
  synth::Rendering tone;
  for (int i = 0; i < synth::SampleRate * 3 / 10; ++i) {
    tone.samples.push_back(0.4f * static_cast<float>(std::sin(i * 2 * 3.14159265 * 440 / synth::SampleRate)));
  }
  AudioClip music;
  music.id = "music/long";
  music.file = _dir / "long.ogg";
  music.seconds = SdlAudioDevice::LongClipSeconds;
  std::string error;
  ASSERT_TRUE(synth::WriteOgg(music.file, tone, synth::DefaultOggQuality, error)) << error;

  MixedPeak = 0;
  Mix_SetPostMix(NotePeak, nullptr);
  const VoiceId once = _device->Play(music, false, 1);
  const VoiceId looped = _device->Play(music, true, 0.5f);
  ASSERT_NE(once, 0u);
  ASSERT_NE(looped, 0u);
  EXPECT_TRUE(_device->IsPlaying(once));
  EXPECT_EQ(_device->StreamingVoiceCount(), 2u);
  EXPECT_EQ(_device->DecodedClipCount(), 0u);  // no decoded copy, and nothing waits to be decoded
  EXPECT_EQ(_device->DecodingClipCount(), 0u);
  for (int i = 0; i < 400 && _device->IsPlaying(once); ++i) {
    SDL_Delay(5);
    _device->Update(0.005);
  }
  EXPECT_FALSE(_device->IsPlaying(once)) << "still playing after 2 s";
  Mix_SetPostMix(nullptr, nullptr);
  EXPECT_GT(MixedPeak, 4000) << "the stream's samples were not mixed";
  EXPECT_EQ(_device->StreamingVoiceCount(), 1u);

  SDL_Delay(400);  // past the end of the file: the looped voice starts it again
  _device->Update(0.005);
  EXPECT_TRUE(_device->IsPlaying(looped));
  _device->Stop(looped);
  EXPECT_FALSE(_device->IsPlaying(looped));
  EXPECT_EQ(_device->StreamingVoiceCount(), 0u);
  EXPECT_EQ(_events, (std::vector<std::string>{"start music/long #1", "start music/long #2", "stop music/long #1 finished",
                                               "stop music/long #2 stopped"}));
  EXPECT_TRUE(_log.empty()) << _log[0];
}

TEST_F(SdlAudioDeviceTest, ALongClipThatCannotBeReadAsItPlaysIsDecodedAsideHeardOnceReadyAndLetGoWhenNoneAfterwards) {
  const AudioClip music = Clip("music/long", SdlAudioDevice::LongClipSeconds + 1);  // a WAV
  const VoiceId first = _device->Play(music, true, 0.5f);
  ASSERT_NE(first, 0u);
  // Playing from the call, as the recorder reports it, whether or not the decoding is done.
  EXPECT_TRUE(_device->IsPlaying(first));
  EXPECT_EQ(_events, (std::vector<std::string>{"start music/long #1"}));
  for (int i = 0; i < 400 && _device->DecodingClipCount() > 0; ++i) {
    SDL_Delay(5);
    _device->Update(0.005);
  }
  ASSERT_EQ(_device->DecodingClipCount(), 0u) << "still decoding after 2 s";
  EXPECT_TRUE(_device->IsPlaying(first));
  EXPECT_EQ(_device->DecodedClipCount(), 1u);
  EXPECT_EQ(_device->StreamingVoiceCount(), 0u);

  _device->Stop(first);
  _device->Update(0.005);
  EXPECT_EQ(_device->DecodedClipCount(), 0u);  // no voice plays it: its memory goes
  // Stopped before it was ever heard: it never starts once its decoding is done.
  const VoiceId second = _device->Play(music, false, 1);
  _device->Stop(second);
  EXPECT_FALSE(_device->IsPlaying(second));
  for (int i = 0; i < 400 && _device->DecodingClipCount() > 0; ++i) {
    SDL_Delay(5);
    _device->Update(0.005);
  }
  EXPECT_FALSE(_device->IsPlaying(second));
  EXPECT_EQ(_events, (std::vector<std::string>{"start music/long #1", "stop music/long #1 stopped", "start music/long #2",
                                               "stop music/long #2 stopped"}));
  EXPECT_TRUE(_log.empty()) << _log[0];
}

TEST_F(SdlAudioDeviceTest, AClipThatWillNotLoadIsLoggedOnceAndPlaysNothing) {
  AudioClip broken;
  broken.id = "sfx/broken";
  broken.file = _dir / "missing.wav";
  EXPECT_EQ(_device->Play(broken, false, 1), 0u);
  EXPECT_EQ(_device->PlayAt(broken, {1, 0, 0}, 1), 0u);
  ASSERT_EQ(_log.size(), 1u);
  EXPECT_NE(_log[0].find("sfx/broken"), std::string::npos) << _log[0];
  EXPECT_NE(_log[0].find("missing.wav"), std::string::npos) << _log[0];
  EXPECT_TRUE(_events.empty());
}

// What the mixer put out, frame for frame, from its own thread: as many samples (16-bit stereo)
// as there is room for, from the first buffer that is not silent (the mixer runs on while the test
// waits to be scheduled, and the silence before the voice could fill the room).
struct MixCapture {
  std::vector<std::int16_t> samples;
  std::atomic<std::size_t> filled{0};
};
MixCapture* Capturing = nullptr;
void CaptureMix(void*, Uint8* stream, int bytes) {
  MixCapture& capture = *Capturing;
  const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
  const std::size_t at = capture.filled;
  if (at == 0 && std::all_of(samples, samples + bytes / 2, [](std::int16_t s) { return s == 0; })) return;
  const std::size_t count = std::min(static_cast<std::size_t>(bytes) / 2, capture.samples.size() - at);
  std::copy(samples, samples + count, capture.samples.begin() + static_cast<std::ptrdiff_t>(at));
  capture.filled = at + count;
}

// The same device on SDL's disk driver, which mixes as fast as it can into a file instead of in
// real time, so many seconds of sound are heard in a moment.
class SdlAudioDeviceLoopTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
    std::string error;
    // At level 1 a mix under the limiter's ceiling comes out as it went in, only later by the
    // limiter's look-ahead, so the frames can be compared with the clip's own.
    _device = SdlAudioDevice::Open(error, 1);
    if (!_device) GTEST_SKIP() << "SDL's disk sound driver will not open here: " << error;
  }
  void TearDown() override {
    Mix_SetPostMix(nullptr, nullptr);
    _device.reset();
    Capturing = nullptr;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    EngineTest::TearDown();
  }

  std::unique_ptr<SdlAudioDevice> _device;
};

// The frames a decoder gives back for the file, widened to stereo as the mixer plays them.
std::vector<std::int16_t> DecodedStereo(const fs::path& file) {
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) return {};
  const bool mono = ov_info(&vf, -1)->channels == 1;
  std::vector<std::int16_t> out;
  char buffer[8192];
  int section = 0;
  long got = 0;
  while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(buffer);
    for (long i = 0; i < got / 2; ++i) {
      out.push_back(samples[i]);
      if (mono) out.push_back(samples[i]);
    }
  }
  ov_clear(&vf);
  return out;
}

TEST_F(SdlAudioDeviceLoopTest, ALoopedClipPlaysRoundAndRoundSampleForSampleWithNoGap) {
  // An odd length that is no whole number of the mixer's buffers nor of the stream's reads, and a
  // sound that differs from frame to frame, so a frame lost, doubled or padded at the join shows.
  synth::Rendering sound;
  sound.channels = 2;
  const std::size_t frames = synth::SampleRate / 5 + 321;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / synth::SampleRate;
    const auto s = static_cast<float>(0.3 * std::sin(2 * M_PI * 330 * t) + 0.2 * std::sin(2 * M_PI * 1234 * t));
    sound.samples.insert(sound.samples.end(), {s, 0.5f * s});
  }
  const fs::path file = _dir / "loop.ogg";
  std::string error;
  ASSERT_TRUE(synth::WriteOgg(file, sound, synth::DefaultOggQuality, error)) << error;
  const std::vector<std::int16_t> round = DecodedStereo(file);
  ASSERT_EQ(round.size(), frames * 2);

  struct Case {
    const char* how;
    double catalogSeconds;  // the device streams a clip the catalog calls long, and decodes a short one whole
  };
  for (const Case& c : {Case{"read as it plays", SdlAudioDevice::LongClipSeconds}, Case{"decoded whole", 0.2}}) {
    SCOPED_TRACE(c.how);
    AudioClip clip;
    clip.id = "music/loop";
    clip.file = file;
    clip.seconds = c.catalogSeconds;
    // Three rounds and a little.
    MixCapture capture;
    capture.samples.assign(round.size() * 4, 0);
    Capturing = &capture;
    Mix_SetPostMix(CaptureMix, nullptr);
    const VoiceId voice = _device->Play(clip, true, 1);
    ASSERT_NE(voice, 0u);
    for (int i = 0; i < 2000 && capture.filled < capture.samples.size(); ++i) {
      SDL_Delay(1);
      _device->Update(0.001);
    }
    Mix_SetPostMix(nullptr, nullptr);
    _device->Stop(voice);
    ASSERT_EQ(capture.filled, capture.samples.size()) << "the mixer stalled";
    EXPECT_EQ(_device->StreamingVoiceCount(), 0u);

    // The voice starts in the first buffer captured: find its first frame there.
    const auto start = std::search(capture.samples.begin(), capture.samples.end(), round.begin(), round.begin() + 64);
    ASSERT_NE(start, capture.samples.end()) << "the clip's first frames were never mixed";
    const auto offset = static_cast<std::size_t>(start - capture.samples.begin());
    ASSERT_LE(offset + round.size() * 3, capture.samples.size());
    std::size_t wrong = 0, firstWrong = 0;
    for (std::size_t i = 0; i < round.size() * 3; ++i) {
      if (capture.samples[offset + i] != round[i % round.size()] && wrong++ == 0) firstWrong = i;
    }
    EXPECT_EQ(wrong, 0u) << "first differs at frame " << firstWrong % round.size() / 2 << " of round "
                         << firstWrong / round.size() + 1;
  }
  EXPECT_TRUE(_log.empty()) << _log[0];
}

TEST_F(SdlAudioDeviceLoopTest, TheMixPlaysAtTheGamesLevelAndNeverPassesTheLimitersCeiling) {
  std::string error;
  _device.reset();
  _device = SdlAudioDevice::Open(error);
  ASSERT_TRUE(_device) << error;
  struct Case {
    float amplitude;
    double expectedPeak;  // of the mix, full scale 1
  };
  for (const Case& c : {Case{0.1f, 0.1 * MasterLimiter::Level}, Case{0.8f, MasterLimiter::Ceiling}}) {
    SCOPED_TRACE(c.amplitude);
    synth::Rendering tone;
    for (int i = 0; i < synth::SampleRate / 5; ++i) {
      tone.samples.push_back(c.amplitude * static_cast<float>(std::sin(i * 2 * M_PI * 220 / synth::SampleRate)));
    }
    AudioClip clip;
    clip.id = "sfx/tone";
    clip.file = _dir / ("tone" + std::to_string(c.amplitude) + ".ogg");
    clip.seconds = 0.2;
    ASSERT_TRUE(synth::WriteOgg(clip.file, tone, synth::DefaultOggQuality, error)) << error;
    MixCapture capture;
    capture.samples.assign(tone.samples.size() * 2, 0);
    Capturing = &capture;
    Mix_SetPostMix(CaptureMix, nullptr);
    const VoiceId voice = _device->Play(clip, false, 1);
    ASSERT_NE(voice, 0u);
    for (int i = 0; i < 2000 && capture.filled < capture.samples.size(); ++i) {
      SDL_Delay(1);
      _device->Update(0.001);
    }
    Mix_SetPostMix(nullptr, nullptr);
    ASSERT_EQ(capture.filled, capture.samples.size()) << "the mixer stalled";
    int peak = 0;
    for (const std::int16_t s : capture.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The Vorbis coding moves the tone's peak a little.
    EXPECT_NEAR(peak / 32768.0, c.expectedPeak, 0.03 * c.expectedPeak);
    EXPECT_LE(peak / 32768.0, MasterLimiter::Ceiling + 1e-4);
    _device->Stop(voice);
  }
}

}  // namespace
}  // namespace tw
