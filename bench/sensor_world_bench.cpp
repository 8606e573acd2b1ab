// The trigger world against Box2D 2.4 on the same sensor workload: the same circles moving over
// the same fixed sensor areas (tower ranges and tiles), the same enter and leave counts, time per
// step side by side. Box2D is here only as the yardstick; the game never links it.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/trigger_world.h"

namespace {

using tw::AreaShape;
using tw::TriggerWorld;
using tw::Vec2;

constexpr float FishRadius = 0.3f;
// Steps both worlds run before the timing, compared: fewer for the big field, whose steps each
// hold a thousand changes and take Box2D a twentieth of a second.
int VerifySteps(int fishCount) { return fishCount >= 10000 ? 20 : 60; }

// One fish a square unit and a fixed area every 1.2, as on a level's field with a big wave: the
// field grows with the count, so 10,000 fish are as crowded as 1,000. Fish swim straight and
// bounce off the edges; the same seed gives both worlds the same field and the same paths.
struct Field {
  struct Fish {
    Vec2 at, velocity;
  };
  float halfWidth, halfHeight;
  std::vector<AreaShape> fixed;
  std::vector<Fish> fish;

  explicit Field(int fishCount) {
    const float area = static_cast<float>(fishCount);
    halfHeight = std::sqrt(area * 9 / 16) / 2;
    halfWidth = halfHeight * 16 / 9;
    std::mt19937 random(4242);
    std::uniform_real_distribution<float> unit(0, 1);
    auto at = [&](float lo, float hi) { return lo + (hi - lo) * unit(random); };
    const int fixedCount = static_cast<int>(area / 1.2f);
    for (int i = 0; i < fixedCount; ++i) {
      AreaShape shape;
      if (i % 4 == 0) {  // a tower's range for every three tiles
        shape.center = {at(-halfWidth, halfWidth), at(-halfHeight, halfHeight)};
        shape.radius = at(1.5f, 3.5f);
      } else {
        shape.kind = AreaShape::Kind::Box;
        shape.center = {std::floor(at(-halfWidth, halfWidth)) + 0.5f, std::floor(at(-halfHeight, halfHeight)) + 0.5f};
        shape.halfExtents = {0.5f, 0.5f};
      }
      fixed.push_back(shape);
    }
    for (int i = 0; i < fishCount; ++i) {
      const float heading = at(0, 6.2831853f);
      const float speed = at(1.0f, 3.0f) / 60;  // 1 to 3 units a second at 60 steps a second
      fish.push_back({{at(-halfWidth, halfWidth), at(-halfHeight, halfHeight)},
                      {speed * std::cos(heading), speed * std::sin(heading)}});
    }
  }

  void Swim() {
    for (Fish& f : fish) {
      f.at = f.at + f.velocity;
      if (std::fabs(f.at.x) > halfWidth) f.velocity.x = -f.velocity.x;
      if (std::fabs(f.at.y) > halfHeight) f.velocity.y = -f.velocity.y;
    }
  }
};

struct Counts {
  std::int64_t entered = 0, left = 0;
  friend bool operator==(const Counts&, const Counts&) = default;
};

// Every area is a trigger area, so fish report each other too; both worlds count those alike.
struct TriggerSide {
  TriggerWorld world;
  std::vector<tw::AreaId> ids;
  Counts counts;

  explicit TriggerSide(const Field& field) {
    for (std::size_t i = 0; i < field.fixed.size(); ++i) world.Add(field.fixed[i], i);
    AreaShape shape;
    shape.radius = FishRadius;
    for (const Field::Fish& f : field.fish) {
      shape.center = f.at;
      ids.push_back(world.Add(shape, 1u << 31));
    }
    world.Step();  // the start's overlaps are not part of what is compared
  }
  void Step(const Field& field) {
    AreaShape shape;
    shape.radius = FishRadius;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      shape.center = field.fish[i].at;
      world.Move(ids[i], shape);
    }
    for (const tw::TriggerEvent& e : world.Step()) (e.entered ? counts.entered : counts.left) += 1;
  }
};

// Fish are dynamic bodies with a sensor circle, placed by SetTransform each step; the fixed areas
// are sensors on one static body. Box2D makes contacts only where a dynamic body takes part, so
// fixed areas that overlap each other are not reported, as in the trigger world after its start.
struct Box2DSide : b2ContactListener {
  b2World world{b2Vec2(0, 0)};
  std::vector<b2Body*> bodies;
  Counts counts;
  bool counting = false;

  explicit Box2DSide(const Field& field) {
    world.SetContactListener(this);
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    for (const AreaShape& shape : field.fixed) {
      b2FixtureDef def;
      def.isSensor = true;
      b2CircleShape circle;
      b2PolygonShape box;
      if (shape.kind == AreaShape::Kind::Circle) {
        circle.m_p.Set(shape.center.x, shape.center.y);
        circle.m_radius = shape.radius;
        def.shape = &circle;
      } else {
        box.SetAsBox(shape.halfExtents.x, shape.halfExtents.y, b2Vec2(shape.center.x, shape.center.y), 0);
        box.m_radius = 0;  // no collision skin: a sensor is its outline, as in the trigger world
        def.shape = &box;
      }
      ground->CreateFixture(&def);
    }
    b2CircleShape circle;
    circle.m_radius = FishRadius;
    b2FixtureDef def;
    def.shape = &circle;
    def.isSensor = true;
    def.density = 1;
    for (const Field::Fish& f : field.fish) {
      b2BodyDef bodyDef;
      bodyDef.type = b2_dynamicBody;
      bodyDef.position.Set(f.at.x, f.at.y);
      bodyDef.allowSleep = false;
      b2Body* body = world.CreateBody(&bodyDef);
      body->CreateFixture(&def);
      bodies.push_back(body);
    }
    world.Step(1.0f / 60, 1, 1);
    counting = true;
  }
  void BeginContact(b2Contact*) override {
    if (counting) ++counts.entered;
  }
  void EndContact(b2Contact*) override {
    if (counting) ++counts.left;
  }
  void Step(const Field& field) {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      bodies[i]->SetTransform(b2Vec2(field.fish[i].at.x, field.fish[i].at.y), 0);
    }
    world.Step(1.0f / 60, 1, 1);
  }
};

// Both worlds over the same steps first: the benchmark is void if they disagree.
bool SameCounts(int fishCount, std::string& message) {
  Field field(fishCount);
  TriggerSide trigger(field);
  Box2DSide box2d(field);
  for (int i = 0; i < VerifySteps(fishCount); ++i) {
    field.Swim();
    trigger.Step(field);
    box2d.Step(field);
  }
  if (trigger.counts == box2d.counts && trigger.counts.entered > 0) return true;
  message = "over " + std::to_string(VerifySteps(fishCount)) + " steps the trigger world saw " +
            std::to_string(trigger.counts.entered) + " entered and " + std::to_string(trigger.counts.left) +
            " left, Box2D " + std::to_string(box2d.counts.entered) + " and " + std::to_string(box2d.counts.left);
  return false;
}

template <typename Side> void RunSensors(benchmark::State& state) {
  const int fishCount = static_cast<int>(state.range(0));
  // Checked once a field, for both worlds' benchmarks: at 10,000 fish it takes seconds.
  static std::map<int, std::string> verdicts;
  if (!verdicts.contains(fishCount)) {
    std::string message;
    verdicts[fishCount] = SameCounts(fishCount, message) ? "" : message;
  }
  const std::string& message = verdicts[fishCount];
  if (!message.empty()) {
    state.SkipWithError(message.c_str());
    return;
  }
  Field field(fishCount);
  auto side = std::make_unique<Side>(field);
  for (auto _ : state) {
    field.Swim();
    side->Step(field);
  }
  state.counters["entered/step"] =
      benchmark::Counter(static_cast<double>(side->counts.entered), benchmark::Counter::kAvgIterations);
  state.counters["left/step"] =
      benchmark::Counter(static_cast<double>(side->counts.left), benchmark::Counter::kAvgIterations);
  state.counters["fixed"] = static_cast<double>(field.fixed.size());
}

// Time per step: every fish moved, then one step of the world. Argument: the number of fish.
void BM_SensorsTriggerWorld(benchmark::State& state) { RunSensors<TriggerSide>(state); }
void BM_SensorsBox2D(benchmark::State& state) { RunSensors<Box2DSide>(state); }
BENCHMARK(BM_SensorsTriggerWorld)->ArgName("fish")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SensorsBox2D)->ArgName("fish")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
