/*
 * Measures what one scene tick costs when many animated fish share a single animation set. Setup
 * registers the behaviour types, the sprites and the set parsed from the JSON text, then builds a
 * scene of fish, each with a tail child, a sprite renderer and an animator. The timed loop sets a
 * parameter on one animator and ticks the whole scene.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_set_reader.h"
#include "engine/anim/animator.h"
#include "engine/core/asset_library.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace {

using namespace tw;

// A swimming fish as a wave has hundreds of: four looping frames, a tail on a child that sways,
// a parameter flipped now and then, and an event each stroke that nobody listens to cheaply.
constexpr const char* FishSet = R"({
  "parameters": {"Moving": {"type": "bool", "default": true}, "Health": {"type": "int", "default": 3}},
  "defaultState": "Swim",
  "states": {
    "Swim": {"clip": {"length": 0.4, "loop": true,
      "tracks": {"sprite": [{"time": 0, "sprite": "b/0"}, {"time": 0.1, "sprite": "b/1"},
                            {"time": 0.2, "sprite": "b/2"}, {"time": 0.3, "sprite": "b/3"}],
                 "Tail/rotation": [{"time": 0, "value": -10}, {"time": 0.2, "value": 10}, {"time": 0.4, "value": -10}]},
      "events": [{"time": 0.4, "operation": "PlayState", "argument": "Swim"}]}},
    "Idle": {"clip": {"length": 1, "loop": true, "tracks": {"sprite": [{"time": 0, "sprite": "b/0"}]}}},
    "Dead": {"clip": {"length": 0.6, "tracks": {"color": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 0.6, "value": [1, 1, 1, 0]}]}}}
  },
  "transitions": [
    {"from": "any", "to": "Dead", "conditions": [{"parameter": "Health", "op": "less", "value": 1}]},
    {"from": "Swim", "to": "Idle", "conditions": [{"parameter": "Moving", "op": "false"}]},
    {"from": "Idle", "to": "Swim", "conditions": [{"parameter": "Moving", "op": "true"}]}
  ]
})";

void BM_AnimateWave(benchmark::State& state) {
  // The benchmark library may call this function several times to settle on an iteration count,
  // and again for each argument, so every call builds its state from a reset.
  StaticState::ResetAll();
  TypeRegistry::Add<SpriteRenderer>();
  TypeRegistry::Add<Animator>();
  // These ids are the ones the clips' sprite tracks name.
  for (const char* id : {"b/0", "b/1", "b/2", "b/3"}) {
    auto sprite = std::make_unique<Sprite>();
    sprite->id = id;
    AssetLibrary<Sprite>::Add(id, std::move(sprite));
  }
  DataError error;
  DataErrors problems;
  const AnimationSet* set = AssetLibrary<AnimationSet>::Add(
      "bench_fish", ReadAnimationSet("bench_fish", *JsonFile::Parse(FishSet, "bench_fish.json", error), problems));
  {
    // The inner block destroys the scene, and with it the animators given the set, before the
    // static state is reset below.
    Scene scene;
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
      Entity* fish = scene.CreateEntity("Fish");
      // The child's name has to match the "Tail/rotation" track.
      scene.CreateEntity("Tail", fish);
      fish->AddBehaviour<SpriteRenderer>();
      Animator* animator = fish->AddBehaviour<Animator>();
      animator->SetAnimationSet(set);
      // Fish 0 to 9 get 0, 0.1 and so on to 0.9, then the values repeat, so neighbours do not
      // start alike. The cast comes before the division; integer division would give 0 for every
      // fish.
      animator->Play("Swim", static_cast<float>(i % 10) / 10);
      animators.push_back(animator);
    }
    std::size_t tick = 0;
    for (auto _ : state) {
      // Some fish stop and start each tick, so transitions are taken as well as weighed.
      animators[tick % animators.size()]->SetBool("Moving", tick % 2 == 0);
      // At 1/60 s a tick, the 0.4 s swim clip spans 24 ticks and each of its sprites 6.
      scene.Tick(1.0 / 60);
      ++tick;
    }
    // An item is one fish for one tick: 10 iterations with 1000 fish count 10000, which makes the
    // rates of both sizes comparable.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  }
  StaticState::ResetAll();
  AssetLibrary<Sprite>::Clear();
}
// The argument is the number of fish and must be above zero, since the loop takes the tick modulo
// that count.
BENCHMARK(BM_AnimateWave)->Arg(100)->Arg(1000);

}  // namespace
