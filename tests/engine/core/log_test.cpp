#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/static_state.h"

namespace tw {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StaticState::ResetAll();
    Log::SetSink([this](LogLevel, std::string_view line) { _traced.emplace_back(line); });
  }
  void TearDown() override { StaticState::ResetAll(); }

  // What one normal and one error line put on standard error.
  std::string OnStderr() {
    ::testing::internal::CaptureStderr();
    Log::Info("Menu open on left.");
    Log::Error("no such track");
    return ::testing::internal::GetCapturedStderr();
  }

  std::vector<std::string> _traced;
};

// A player's terminal sees errors only; the trace gets every line either way.
TEST_F(LogTest, NormalLinesReachStandardErrorOnlyInAVerboseRun) {
  EXPECT_EQ(OnStderr(), "error: no such track\n");
  Log::SetVerbose(true);
  EXPECT_EQ(OnStderr(), "Menu open on left.\nerror: no such track\n");
  EXPECT_EQ(_traced,
            (std::vector<std::string>{"Menu open on left.", "no such track", "Menu open on left.", "no such track"}));
  Log::SetEchoToStderr(false);
  EXPECT_EQ(OnStderr(), "");
}

}  // namespace
}  // namespace tw
