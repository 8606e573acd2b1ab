// The limiter at the end of the mix: what passes its ceiling comes down smoothly and in time,
// what stays under it passes untouched.
#include "engine/audio/master_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tw {
namespace {

constexpr int Rate = 44100;

// Stereo frames of `seconds`, the left channel `wave(t)`, the right half of it.
std::vector<float> Frames(double seconds, const std::function<double(double)>& wave) {
  std::vector<float> samples;
  for (int f = 0; f < static_cast<int>(seconds * Rate); ++f) {
    const double s = wave(static_cast<double>(f) / Rate);
    samples.push_back(static_cast<float>(s));
    samples.push_back(static_cast<float>(0.5 * s));
  }
  return samples;
}

TEST(MasterLimiterTest, AQuietMixPassesUntouchedOnlyLater) {
  const std::vector<float> in =
      Frames(0.5, [](double t) { return 0.2 * std::sin(2 * M_PI * 330 * t) + 0.1 * std::sin(2 * M_PI * 1234 * t); });
  MasterLimiter limiter(Rate, 1);
  std::vector<float> out = in;
  limiter.Process(out.data(), out.size() / 2);
  const std::size_t delay = 2 * limiter.DelayFrames();
  ASSERT_GT(delay, 0u);
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(delay), [](float s) { return s == 0; }));
  EXPECT_TRUE(std::equal(out.begin() + static_cast<std::ptrdiff_t>(delay), out.end(), in.begin()));
  EXPECT_EQ(limiter.LeastGain(), 1.0f);

  // At the game's level it is only raised.
  MasterLimiter raised(Rate);
  std::vector<float> louder = Frames(0.5, [](double t) { return 0.2 * std::sin(2 * M_PI * 330 * t); });
  const float before = louder[2 * 1000];
  raised.Process(louder.data(), louder.size() / 2);
  EXPECT_FLOAT_EQ(louder[2 * (1000 + raised.DelayFrames())], before * MasterLimiter::Level);
  EXPECT_EQ(raised.LeastGain(), 1.0f);
}

TEST(MasterLimiterTest, AMixOverFullScaleComesOutUnderTheCeilingWithTheGainEasedDownAndBackUp) {
  struct Case {
    const char* what;
    std::function<double(double)> wave;
  };
  const std::vector<Case> cases = {
      // Music under a burst of hits 12 dB over full scale, from one frame to the next.
      {"a burst over a tone",
       [](double t) {
         return 0.15 * std::sin(2 * M_PI * 220 * t) + (t >= 0.2 && t < 0.3 ? 0.9 * std::sin(2 * M_PI * 97 * t) : 0);
       }},
      {"a lone spike", [](double t) { return std::fabs(t - 0.2) < 0.5 / Rate ? 1.0 : 0.01; }},
      {"a full-scale square wave", [](double t) { return std::fmod(t * 440, 1) < 0.5 ? 1.0 : -1.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> samples = Frames(0.8, c.wave);
    MasterLimiter limiter(Rate);
    const std::size_t frames = samples.size() / 2;
    float peak = 0, lastGain = 1, steepest = 0;
    for (std::size_t f = 0; f < frames; ++f) {
      limiter.Process(&samples[2 * f], 1);
      peak = std::max({peak, std::fabs(samples[2 * f]), std::fabs(samples[2 * f + 1])});
      steepest = std::max(steepest, std::fabs(limiter.Gain() - lastGain));
      lastGain = limiter.Gain();
    }
    EXPECT_LE(peak, MasterLimiter::Ceiling * 1.0001f);
    EXPECT_GT(peak, MasterLimiter::Ceiling * 0.9f) << "brought down further than it needs";
    EXPECT_LT(limiter.LeastGain(), 0.5f);
    // No step in the gain: at most the whole way over the look-ahead's frames.
    EXPECT_LE(steepest, 1.0f / static_cast<float>(limiter.DelayFrames()) + 1e-5f);
  }

  // Once the burst is over the music comes back within a tenth of a second, not pumped.
  MasterLimiter limiter(Rate);
  std::vector<float> burst = Frames(0.5, cases[0].wave);
  limiter.Process(burst.data(), static_cast<std::size_t>(0.3 * Rate));
  EXPECT_LT(limiter.Gain(), 0.5f);
  limiter.Process(&burst[2 * static_cast<std::size_t>(0.3 * Rate)], static_cast<std::size_t>(0.15 * Rate));
  EXPECT_GT(limiter.Gain(), 0.9f);
}

TEST(MasterLimiterTest, SixteenBitMixesStayInRange) {
  std::vector<std::int16_t> samples;
  for (int f = 0; f < Rate / 10; ++f) {
    const auto s = static_cast<std::int16_t>(f % 100 < 50 ? 32767 : -32768);
    samples.insert(samples.end(), {s, s});
  }
  MasterLimiter limiter(Rate);
  limiter.Process(samples.data(), samples.size() / 2);
  const auto loudest = *std::max_element(samples.begin(), samples.end(), [](std::int16_t a, std::int16_t b) {
    return std::abs(static_cast<int>(a)) < std::abs(static_cast<int>(b));
  });
  EXPECT_LE(std::abs(static_cast<int>(loudest)), static_cast<int>(MasterLimiter::Ceiling * 32768) + 1);
  EXPECT_GT(std::abs(static_cast<int>(loudest)), static_cast<int>(MasterLimiter::Ceiling * 32768 * 0.95));
}

}  // namespace
}  // namespace tw
