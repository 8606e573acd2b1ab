#pragma once

// The level of the level-play tests with the fish's side filled in: a wave counter with a label
// on a hidden panel, two routes (Lane runs past a start marker to the base; Line is a straight
// run for measuring steps), fish templates with hit and explosion effects, and the four effect
// sounds. Shared by the enemies tests.

#include <string>
#include <vector>

#include "engine/anim/animation_set.h"
#include "engine/core/entity.h"
#include "game/enemies/enemy.h"
#include "game/enemies/wave_counter.h"
#include "game/level/grid_ui.h"
#include "game/level/level_play_fixture.h"

namespace tw::game::testing {

// A wave as the level data writes it.
inline json WaveOf(std::vector<std::string> enemies, float spawnInterval = 1, int moneyReward = 0) {
  return json{{"type", "Wave"}, {"_enemies", enemies}, {"_spawnInterval", spawnInterval}, {"_moneyReward", moneyReward}};
}

class EnemiesTest : public LevelPlayTest {
 protected:
  static constexpr float LabelY = -10;

  void SetUp() override {
    LevelPlayTest::SetUp();
    for (int i = 0; i < 4; ++i) AddClip("fx/e" + std::to_string(i));
    AddAnimationSet("fish", {AnimationParameter{"Health", ParameterKind::Int, 0}}, "Swim");
    // One-shot effects remove themselves when their animation calls for it; these have none.
    Write("templates/Splash.json", R"({"name": "Splash", "behaviours": [{"type": "ExplosionDestroy"}]})");
    Write("templates/Burst.json", R"({"name": "Burst", "behaviours": [{"type": "ExplosionDestroy"}]})");
    WriteFish("Sardine", {{"_maxSpeed", 5}, {"_hitPoints", 3}, {"_reward", 15}});
  }

  // A fish template: tagged, drawn, animated, with a trigger area and its Enemy's fields.
  void WriteFish(const std::string& name, const json& enemy) {
    json fields = {{"type", "Enemy"}, {"damagePrefab", "Splash"}, {"explosionPrefab", "Burst"}};
    fields.update(enemy);
    const json fish = {{"name", name},
                       {"tag", "Enemy"},
                       {"behaviours",
                        {{{"type", "SpriteRenderer"}, {"_color", {1, 0.5, 0.25, 1}}},
                         {{"type", "CircleTrigger"}, {"_radius", 0.25}},
                         {{"type", "Animator"}, {"_controller", "fish"}},
                         fields}}};
    Write("templates/" + name + ".json", fish.dump());
  }

  // The level with these waves on the counter's entity. Money 1000 keeps it from starting alone.
  static json EnemyLevel(const std::vector<json>& waves, int baseHealth = 10) {
    json entities = json::array();
    for (const json& entity : LevelEntities({1000}, baseHealth)) {
      if (entity["name"] != "Waves" && entity["name"] != "Route") entities.push_back(entity);
    }
    for (json& entity : entities) {
      if (entity["name"] == "Music") {
        entity["behaviours"][0]["_effects"] = {"fx/e0", "fx/e1", "fx/e2", "fx/e3"};
      }
    }
    json counter = {
        {"type", "WaveCounter"}, {"_routes", {"Lane", "Line"}}, {"_textObject", "Counter/Label"}, {"_container", "Counter"}};
    json behaviours = json::array({counter});
    for (const json& wave : waves) behaviours.push_back(wave);
    auto point = [](const char* name, float x, float y) { return json{{"name", name}, {"position", {x, y}}}; };
    entities.push_back({{"name", "Waves"}, {"behaviours", behaviours}});
    entities.push_back({{"name", "Counter"},
                        {"active", false},
                        {"children",
                         {{{"name", "Label"},
                           {"position", {0, LabelY}},
                           {"behaviours", {{{"type", "UIRect"}}, {{"type", "UILabel"}, {"_font", "sans"}}}}}}}});
    entities.push_back({{"name", "Lane"},
                        {"behaviours", {{{"type", "Route"}, {"_waypoints", {"Lane/A", "Lane/B", "Lane/C"}}}}},
                        {"children",
                         {point("A", -8, -3),
                          point("B", 8, -3),
                          point("C", 8, 3),
                          {{"name", "Start"},
                           {"tag", "Start"},
                           {"position", {-7, -3}},
                           {"behaviours", {{{"type", "CircleTrigger"}, {"_radius", 0.2}}}}}}}});
    entities.push_back({{"name", "Line"},
                        {"behaviours", {{{"type", "Route"}, {"_waypoints", {"Line/P0", "Line/P1", "Line/P2"}}}}},
                        {"children", {point("P0", -8, 3), point("P1", -6.7f, 3), point("P2", 10, 0)}}});
    return entities;
  }

  void LoadWaves(const std::vector<json>& waves, int baseHealth = 10) {
    Load(EnemyLevel(waves, baseHealth));
    Tick();
    Started("");
  }

  // The play button: the level starts at normal speed and the first wave begins.
  void StartLevel() { BehaviourOf<GridUI>("Controller")->PauseButton(); }

  WaveCounter* Counter() const { return BehaviourOf<WaveCounter>("Waves"); }
  json CounterField(const char* field) const { return FieldOf<WaveCounter>("Waves", field); }
  static json EnemyField(const Enemy& enemy, const char* field) { return enemy.Type().FindField(field)->dump(enemy); }

  // The live roots of that name, oldest first.
  std::vector<Entity*> All(const std::string& name) const { return _scene->FindAll(name); }

  Enemy* Fish(std::size_t index = 0, const std::string& name = "Sardine") const {
    const std::vector<Entity*> fish = All(name);
    return index < fish.size() ? fish[index]->GetBehaviour<Enemy>() : nullptr;
  }

  // Ticks until the fish has passed the start marker (a few ticks on Lane).
  void TickUntilActive(const Enemy& enemy) {
    for (int i = 0; i < 100 && !enemy.IsActive(); ++i) Tick();
    ASSERT_TRUE(enemy.IsActive());
  }

  bool Passed() const { return FieldOf<GridUI>("Controller", "_gameOver") == true; }
};

}  // namespace tw::game::testing
