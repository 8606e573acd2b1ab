#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/physics/trigger_world.h"

namespace {

using tw::AreaId;
using tw::AreaShape;
using tw::TriggerWorld;
using tw::Vec2;

// A wave on the 20 x 12 playfield (x in [-10, 10], y in [-6, 6]): fish swimming along straight
// routes, each starting over when it reaches the far end, past tower ranges and 1 x 1 tiles
// that stay put. The towers and tiles are placed before the fish or, as when they are built
// during a wave, after them.
struct Wave {
  struct Fish {
    AreaId id;
    Vec2 from;
    Vec2 to;
    float along;  // 0..1 of the route
    float speed;  // route lengths per tick
    Vec2 offset;  // a fish keeps its own lane within the route
  };

  TriggerWorld world;
  std::vector<Fish> fish;
  std::int64_t pairs = 0;  // overlapping now, from the events so far

  Wave(int fishCount, int fixedCount, bool fixedFirst) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> unit(0, 1);
    auto at = [&](float lo, float hi) { return lo + (hi - lo) * unit(random); };

    std::vector<AreaShape> fixed;
    for (int i = 0; i < fixedCount; ++i) {
      AreaShape shape;
      if (i % 2 == 0) {
        shape.center = {at(-9, 9), at(-5, 5)};
        shape.radius = at(2, 3.5f);
      } else {
        shape.kind = AreaShape::Kind::Box;
        shape.center = {std::floor(at(-10, 10)) + 0.5f, std::floor(at(-6, 6)) + 0.5f};
      }
      fixed.push_back(shape);
    }
    auto addFixed = [&] {
      for (std::size_t i = 0; i < fixed.size(); ++i) world.Add(fixed[i], i);
    };
    if (fixedFirst) addFixed();

    // Routes cross the field from the left edge to the right or top/bottom edge, so fish
    // cover the whole field without all sharing a lane.
    constexpr int kRoutes = 40;
    std::vector<std::pair<Vec2, Vec2>> routes;
    for (int r = 0; r < kRoutes; ++r) {
      const Vec2 from{-10.5f, at(-6, 6)};
      const Vec2 to = r % 3 == 0 ? Vec2{at(-4, 10), r % 2 == 0 ? 6.5f : -6.5f} : Vec2{10.5f, at(-6, 6)};
      routes.push_back({from, to});
    }
    for (int i = 0; i < fishCount; ++i) {
      const auto& [from, to] = routes[static_cast<std::size_t>(i % kRoutes)];
      Fish f{0, from, to, unit(random), at(1.0f, 2.5f) / 60 / 21, {0, at(-0.4f, 0.4f)}};
      AreaShape shape;
      shape.center = Position(f);
      shape.radius = 0.3f;
      f.id = world.Add(shape, 1000000u + static_cast<std::uint64_t>(i));
      fish.push_back(f);
    }
    if (!fixedFirst) addFixed();
    Count(world.Step());
  }

  void Count(const std::vector<tw::TriggerEvent>& events) {
    for (const tw::TriggerEvent& e : events) pairs += e.entered ? 1 : -1;
  }

  static Vec2 Position(const Fish& f) { return f.from + (f.to - f.from) * f.along + f.offset; }

  std::size_t Tick() {
    AreaShape shape;
    shape.radius = 0.3f;
    for (Fish& f : fish) {
      f.along += f.speed;
      if (f.along > 1) f.along -= 1;
      shape.center = Position(f);
      world.Move(f.id, shape);
    }
    const std::vector<tw::TriggerEvent>& events = world.Step();
    Count(events);
    return events.size();
  }
};

// Time per tick: every fish moved, then one Step. Arguments: fish, towers and tiles, whether
// those were placed first. Counters: areas, overlapping pairs, events per Step.
void BM_TriggerWorldWave(benchmark::State& state) {
  Wave wave(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
  std::size_t events = 0;
  for (auto _ : state) events += wave.Tick();
  state.counters["areas"] = static_cast<double>(wave.world.AreaCount());
  state.counters["pairs"] = static_cast<double>(wave.pairs);
  state.counters["events/step"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TriggerWorldWave)
    ->ArgNames({"fish", "fixed", "fixedFirst"})
    ->Args({2000, 200, 1})
    ->Args({2000, 200, 0})
    ->Args({500, 200, 1})
    ->Args({8000, 200, 1})
    ->Unit(benchmark::kMicrosecond);

// A tap: which areas are under the finger.
void BM_TriggerWorldQueryPoint(benchmark::State& state) {
  Wave wave(2000, 200, true);
  float x = -10;
  for (auto _ : state) {
    benchmark::DoNotOptimize(wave.world.QueryPoint({x, 0.5f}));
    x = x > 10 ? -10 : x + 0.37f;
  }
}
BENCHMARK(BM_TriggerWorldQueryPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
