#pragma once

// A harpoon tower at the origin (range 2, cannon, range display, touch icon) and fish that stand
// where a test puts them: no route, so they stay still, with their waypoint index and active flag
// set as level data. The music controller plays the four effects. Shared by the towers tests.

#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/field_resolver.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/enemies/enemies_level_fixture.h"
#include "game/enemies/enemy.h"
#include "game/towers/projectile.h"
#include "game/towers/tower.h"

namespace tw::game::testing {

// Where a fish waits, out of every range, until a test moves it in.
constexpr float Offstage = 30;

struct FishAt {
  std::string name;
  int targetIndex = 1;
  bool active = true;
  int armor = 0;
  int hitPoints = 10;
};

class TowersTest : public EnemiesTest {
 protected:
  static constexpr float Range = 2;

  void SetUp() override {
    EnemiesTest::SetUp();
    for (const char* id :
         {"towers/harpoon", "towers/harpoon_up", "towers/range", "towers/range_big", "towers/touch", "towers/touch_up"}) {
      AddSprite(id);
    }
    WriteHarpoon({});
    WriteTower({});
  }

  void WriteHarpoon(const json& fields) {
    json projectile = {{"type", "Projectile"}, {"_speed", 0.01}};
    if (fields.is_object()) projectile.update(fields);
    Write("templates/Harpoon.json", json{{"name", "Harpoon"},
                                         {"tag", "Projectile"},
                                         {"behaviours", {{{"type", "CircleTrigger"}, {"_radius", 0.1}}, projectile}}}
                                        .dump());
  }

  // The tower as an artist would lay it out; `fields` go onto its Tower.
  void WriteTower(const json& fields, float range = Range) {
    json tower = {{"type", "Tower"},
                  {"shootingSpeed", 1000},
                  {"projectile", "Harpoon"},
                  {"bigRange", "towers/range_big"},
                  {"rangeRenderer", "HarpoonTower/Range"},
                  {"upgradeSprite", "towers/harpoon_up"},
                  {"touchUpgradeIcon", "towers/touch_up"}};
    if (fields.is_object()) tower.update(fields);
    auto drawn = [](const char* name, const char* sprite) {
      return json{{"name", name}, {"behaviours", {{{"type", "SpriteRenderer"}, {"_sprite", sprite}}}}};
    };
    json rangeDisplay = drawn("Range", "towers/range");
    rangeDisplay["active"] = false;
    const json root = {{"name", "HarpoonTower"},
                       {"behaviours",
                        {{{"type", "CircleTrigger"}, {"_radius", range}},
                         {{"type", "SpriteRenderer"}, {"_sprite", "towers/harpoon"}},
                         tower}},
                       {"children", {drawn("Cannon", "towers/harpoon"), rangeDisplay, drawn("TouchIcon", "towers/touch")}}};
    Write("templates/HarpoonTower.json", root.dump());
  }

  static json FishEntity(const FishAt& fish) {
    return json{{"name", fish.name},
                {"tag", "Enemy"},
                {"position", {Offstage, 0}},
                {"behaviours",
                 {{{"type", "CircleTrigger"}, {"_radius", 0.25}},
                  {{"type", "Enemy"}, {"_armor", fish.armor}, {"_hitPoints", fish.hitPoints}}}}};
  }

  // The camera, the music controller, the tower at the origin (unless `withTower` is false) and
  // the fish, offstage. Loaded and ticked once.
  void LoadTowerLevel(const std::vector<FishAt>& fish, bool withTower = true) {
    json entities = json::array();
    for (json entity : LevelEntities({1000})) {
      if (entity["name"] == "Music") entity["behaviours"][0]["_effects"] = {"fx/e0", "fx/e1", "fx/e2", "fx/e3"};
      if (entity["name"] == "Camera" || entity["name"] == "Music") entities.push_back(entity);
    }
    if (withTower) entities.push_back({{"template", "HarpoonTower"}, {"name", "Tower"}});
    for (const FishAt& one : fish) entities.push_back(FishEntity(one));
    Load(entities);
    // How far along and whether past the start marker: what a fish has come to by swimming.
    for (const FishAt& one : fish) {
      SetState<Enemy>(one.name.c_str(), "_targetIndex", one.targetIndex);
      SetState<Enemy>(one.name.c_str(), "isActive", one.active);
    }
    Tick();
    Started("");
  }

  Tower* TheTower() const { return BehaviourOf<Tower>("Tower"); }
  Enemy* FishNamed(const char* name) const { return BehaviourOf<Enemy>(name); }

  // Puts a fish at a place, to be reported entering or leaving in the next tick's contacts.
  void Put(const char* name, Vec2 at) { Find(name)->SetWorldPosition({at.x, at.y, 0}); }
  void Enter(const char* name, Vec2 at = {1, 0}) {
    Put(name, at);
    Tick();
  }
  void Leave(const char* name) {
    Put(name, {Offstage, 0});
    Tick();
  }

  // A level-data field of a fish set as the level data would, so tests can move it along.
  void SetEnemyField(const char* name, const char* field, const json& value) {
    Enemy* fish = FishNamed(name);
    ASSERT_NE(fish, nullptr);
    struct None final : FieldResolver {
      Entity* ResolveEntity(std::string_view, std::string& error) override { return error = "none", nullptr; }
      const Template* ResolveTemplate(std::string_view, std::string& error) override { return error = "none", nullptr; }
    } none;
    std::string error;
    ASSERT_TRUE(fish->Type().FindField(field)->read(*fish, value, none, error)) << error;
  }

  // The names of the fish the tower keeps, in order, and the one it aims at ("" for none).
  std::vector<std::string> Tracked() const {
    std::vector<std::string> names;
    for (const EntityHandle& fish : TheTower()->Enemies()) names.push_back(fish.Get() ? fish.Get()->Name() : "(gone)");
    return names;
  }
  std::string Aimed() const {
    const Tower& tower = *TheTower();
    const int target = tower.Target();
    if (target < 0 || target >= static_cast<int>(tower.Enemies().size())) return "";
    const Entity* fish = tower.Enemies()[target].Get();
    return fish ? fish->Name() : "(gone)";
  }

  json TowerField(const char* field) const { return FieldOf<Tower>("Tower", field); }
  std::size_t Harpoons() const { return All("Harpoon").size(); }
  float CannonRotation() const { return Find("Tower/Cannon")->WorldRotation(); }
};

}  // namespace tw::game::testing
