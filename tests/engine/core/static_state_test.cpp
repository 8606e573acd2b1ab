#include "engine/core/static_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/entity_pool.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace tw {
namespace {

TEST(StaticStateTest, ResetAllPutsTimeEntitiesAndTheLogBackToProgramStart) {
  StaticState::ResetAll();
  int sinkLines = 0;
  {
    Scene scene;
    scene.CreateEntity("Fish");
    Time::SetScale(2);
    scene.Tick(0.05);
    Log::SetEchoToStderr(false);
    Log::SetVerbose(true);
    Log::SetSink([&](LogLevel, std::string_view) { ++sinkLines; });
    Log::Info("before");
  }
  EntityPool::Create();  // a prototype outlives any scene
  ASSERT_EQ(sinkLines, 1);
  ASSERT_EQ(EntityPool::LiveCount(), 1u);

  StaticState::ResetAll();
  EXPECT_EQ(Time::Scale(), 1);
  EXPECT_EQ(Time::TickNumber(), 0u);
  EXPECT_EQ(Time::Clock(), 0);
  EXPECT_EQ(Time::RealClock(), 0);
  EXPECT_EQ(Time::FixedStepCount(), 0u);
  EXPECT_EQ(EntityPool::LiveCount(), 0u);
  testing::internal::CaptureStderr();
  Log::Info("after");
  Log::Error("after");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: after\n") << "echo is back on, for errors only";
  EXPECT_EQ(sinkLines, 1) << "the sink is gone";
}

}  // namespace
}  // namespace tw
