#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/trigger_area.h"
#include "game/audio/music_controller.h"
#include "game/towers/laser_piece.h"
#include "game/towers/laser_projectile.h"
#include "game/towers/paired_tower.h"
#include "game/towers/towers_fixture.h"

namespace tw::game::testing {
namespace {

// Two laser towers from one template ("Piece" beams, "BigPiece" after the upgrade), placed where
// a test says and paired as the build menu pairs them: the first told it waits, the second told
// it fires first.
class LaserTest : public TowersTest {
 protected:
  void SetUp() override {
    TowersTest::SetUp();
    AddSet("tower_laser", {"Idle"}, {"Shooting", "Upgraded"});
    AddSet("laser_end", {"Laser_end"}, {});
    AddSet("laser_mid", {"Laser"}, {});
    WritePiece("Piece", 1);
    WritePiece("BigPiece", 2);
    WriteLaser({});
  }

  static void AddSet(const char* id, std::vector<const char*> states, std::vector<const char*> bools) {
    auto set = std::make_unique<AnimationSet>();
    set->id = id;
    for (const char* name : bools) set->parameters.push_back(AnimationParameter{name, ParameterKind::Bool, 0});
    for (const char* name : states) {
      AnimationState state;
      state.name = name;
      state.clip.loop = true;
      set->states.push_back(state);
    }
    AssetLibrary<AnimationSet>::Add(id, std::move(set));
  }

  void WritePiece(const std::string& name, int damage) {
    const json piece = {
        {"name", name},
        {"behaviours",
         {{{"type", "SpriteRenderer"}, {"_sortingOrder", 13}},
          {{"type", "Animator"}, {"_controller", "laser_mid"}},
          {{"type", "BoxTrigger"}, {"_size", {1, 0.3}}},
          {{"type", "LaserPiece"}, {"_damage", damage}, {"_animLaserEnd", "laser_end"}, {"_animLaserMid", "laser_mid"}}}}};
    Write("templates/" + name + ".json", piece.dump());
  }

  void WriteLaser(const json& fields) {
    json laser = {{"type", "PairedTower"},
                  {"shootingSpeed", 1},
                  {"projectile", "Piece"},
                  {"uProjectile", "BigPiece"},
                  {"touchUpgradeIcon", "towers/touch_up"}};
    if (fields.is_object()) laser.update(fields);
    const json tower = {
        {"name", "Laser"},
        {"behaviours", {{{"type", "SpriteRenderer"}}, {{"type", "Animator"}, {"_controller", "tower_laser"}}, laser}},
        {"children",
         {{{"name", "TouchIcon"}, {"behaviours", {{{"type", "SpriteRenderer"}, {"_sprite", "towers/touch"}}}}}}}};
    Write("templates/Laser.json", tower.dump());
  }

  // "First" at `first`, "Second" at `second`, paired at once; the fish offstage.
  void LoadPair(Vec2 first, Vec2 second, const std::vector<FishAt>& fish = {}) {
    LoadTowerLevel(fish, false);
    DataErrors errors;
    const Template& source = *_data->FindTemplate("Laser", errors);
    Entity* a = _scene->Instantiate(source, {first.x, first.y, 0}, 0);
    a->SetName("First");
    Entity* b = _scene->Instantiate(source, {second.x, second.y, 0}, 0);
    b->SetName("Second");
    a->GetBehaviour<PairedTower>()->WhenBuilt(false, b->Handle(), EntityHandle());
    b->GetBehaviour<PairedTower>()->WhenBuilt(true, a->Handle(), EntityHandle());
    _pairedAt = Time::Clock();
  }

  PairedTower* Tower(const char* name) const { return BehaviourOf<PairedTower>(name); }
  std::vector<Entity*> Pieces() const {
    std::vector<Entity*> found = All("Piece");
    for (Entity* big : All("BigPiece")) found.push_back(big);
    return found;
  }
  // Ticks until a beam is laid; the seconds since the pair was completed, or -1.
  double NextBeamWithin(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / Dt); ++i) {
      Tick();
      if (!Pieces().empty()) return Time::Clock() - _pairedAt;
    }
    return -1;
  }
  int HitPoints(const char* fish) const { return EnemyField(*FishNamed(fish), "_hitPoints").get<int>(); }
  static int Order(const Entity& piece) { return piece.GetBehaviour<SpriteRenderer>()->SortingOrder(); }

  double _pairedAt = 0;
};

// The tower built second fires shootingSpeed after the pair is complete; the first answers
// shootingTime + shootingSpeed later, and they go on taking turns.
TEST_F(LaserTest, TheSecondTowerFiresFirstAndThePartnerAnswersAfterShootingTimeAndSpeed) {
  LoadPair({0, 0.125f}, {3, 0.125f});
  EXPECT_NEAR(NextBeamWithin(3), 1.0, Dt + 1e-6);
  EXPECT_NEAR(Pieces()[0]->WorldPosition().x, 3, 1e-5);  // the start piece stands on the shooter
  EXPECT_TRUE(Find("Second")->GetBehaviour<Animator>()->GetBool("Shooting"));
  EXPECT_TRUE(Find("First")->GetBehaviour<Animator>()->GetBool("Shooting"));
  const double first = Time::Clock();
  Tick(static_cast<int>(0.3 / Dt));  // the pieces have had their 0.2 s
  ASSERT_TRUE(Pieces().empty());
  _pairedAt = first;
  EXPECT_NEAR(NextBeamWithin(3), 0.75 + 1.0, Dt + 1e-6);
  EXPECT_NEAR(Pieces()[0]->WorldPosition().x, 0, 1e-5);
  EXPECT_TRUE(Find("Second")->GetBehaviour<Animator>()->GetBool("Shooting"));  // shot at, it shows it too
}

struct BeamCase {
  const char* what;
  Vec2 shooter, partner;  // the second tower fires first
  const char* direction;
  float distance;
  std::vector<Vec2> pieces;  // start, middles, end
  std::vector<float> rotations;
  std::vector<int> orders;
};

void PrintTo(const BeamCase& c, std::ostream* os) { *os << c.what; }

class LaserBeamTest : public LaserTest, public ::testing::WithParamInterface<BeamCase> {};

// One piece on each tile from the shooter to its partner, raised by the beam's height; the end
// faces back; in a column the piece at the lower tower goes beneath, in a row both ends do.
TEST_P(LaserBeamTest, ABeamLaysOnePieceATileWithItsRoleRotationAndOrder) {
  const BeamCase& c = GetParam();
  WriteLaser({{"shootingSpeed", 0}});
  LoadPair(c.partner, c.shooter);
  Tick();
  EXPECT_EQ(Tower("Second")->PairDirection(), c.direction);
  EXPECT_FLOAT_EQ(Tower("Second")->PairDistance(), c.distance);
  const std::vector<Entity*> pieces = Pieces();
  ASSERT_EQ(pieces.size(), c.pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_NEAR(pieces[i]->WorldPosition().x, c.pieces[i].x, 1e-5) << i;
    EXPECT_NEAR(pieces[i]->WorldPosition().y, c.pieces[i].y, 1e-5) << i;
    EXPECT_NEAR(std::remainder(pieces[i]->WorldRotation() - c.rotations[i], 360.0f), 0, 1e-3) << i;
    EXPECT_EQ(Order(*pieces[i]), c.orders[i]) << i;
    const std::string state = pieces[i]->GetBehaviour<Animator>()->CurrentState();
    EXPECT_EQ(state, i == 0 || i + 1 == pieces.size() ? "Laser_end" : "Laser") << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LaserBeamTest,
    ::testing::Values(
        BeamCase{"east, three apart: two middles",
                 {0, 0},
                 {3, 0},
                 "E",
                 3,
                 {{0, 0.15625f}, {1, 0.15625f}, {2, 0.15625f}, {3, 0.15625f}},
                 {0, 0, 0, -180},
                 {2, 13, 13, 2}},
        BeamCase{"west, neighbours: no middle", {1, 0}, {0, 0.5f}, "W", 1, {{1, 0.15625f}, {0, 0.15625f}}, {180, 0}, {2, 2}},
        BeamCase{"north, two apart, x a little off",
                 {0, 0},
                 {0.05f, 2},
                 "N",
                 2,
                 {{0, 0.21875f}, {0, 1.21875f}, {0, 2.21875f}},
                 {90, 90, -90},
                 {2, 13, 13}},
        BeamCase{"south, two apart",
                 {0, 2},
                 {0, 0},
                 "S",
                 2,
                 {{0, 2.21875f}, {0, 1.21875f}, {0, 0.21875f}},
                 {270, 270, 90},
                 {13, 13, 2}}),
    [](const auto& info) { return std::string("Case") + std::to_string(info.index); });

// A fish where the beam is laid is hurt by each piece it touches, once; one that swims into a
// piece later in its life is hurt too. The solar noise is asked for by every piece and given
// back as each one's time runs out.
TEST_F(LaserTest, EveryPieceHurtsEachFishOncePerEntryAndHoldsTheSolarNoiseWhileItLasts) {
  WriteLaser({{"shootingSpeed", 0.5}});
  LoadPair({0, 0}, {4, 0}, {{"Between", 1}, {"Later", 1}, {"Beside", 1}});
  Put("Between", {1.5f, 0.15f});  // on the seam of the first two middle pieces
  Put("Beside", {2, 1});          // off the beam
  Tick();
  ASSERT_GT(NextBeamWithin(2), 0);
  Tick();  // the pieces' first contacts
  EXPECT_EQ(HitPoints("Between"), 8);
  EXPECT_EQ(HitPoints("Beside"), 10);
  EXPECT_EQ(MusicController::Instance()->SolarNoiseCounter(), 5);
  Tick(2);
  Enter("Later", {3, 0.15f});
  EXPECT_EQ(HitPoints("Later"), 9);
  Tick(3);
  EXPECT_EQ(HitPoints("Between"), 8);  // staying in is not coming in again
  Tick(10);
  EXPECT_TRUE(Pieces().empty());
  EXPECT_EQ(MusicController::Instance()->SolarNoiseCounter(), 0);
}

// Both towers take the upgraded pieces and the longer shootingTime; the counting tower counts
// from 0 again and fires shootingSpeed after the upgrade.
TEST_F(LaserTest, TheUpgradeGivesBothTowersTheBigPiecesAndALongerTurnCountedAfresh) {
  LoadPair({0, 0}, {2, 0});
  Tick(static_cast<int>(0.5 / Dt));
  for (const char* name : {"First", "Second"}) Tower(name)->UpgradeTower();
  for (const char* name : {"First", "Second"}) {
    const PairedTower& tower = *Tower(name);
    EXPECT_EQ(tower.Type().FindField("shootingTime")->dump(tower), 1.5) << name;
    EXPECT_EQ(tower.Type().FindField("shootCounter")->dump(tower), 0.0) << name;
    EXPECT_TRUE(Find(name)->GetBehaviour<Animator>()->GetBool("Upgraded")) << name;
    EXPECT_EQ(FieldOf<SpriteRenderer>((std::string(name) + "/TouchIcon").c_str(), "_sprite"), "towers/touch_up");
  }
  _pairedAt = Time::Clock();
  EXPECT_NEAR(NextBeamWithin(3), 1.0, Dt + 1e-6);
  EXPECT_FALSE(All("BigPiece").empty());
  EXPECT_TRUE(All("Piece").empty());
  const double shot = Time::Clock();
  Tick(static_cast<int>(0.4 / Dt));
  _pairedAt = shot;
  EXPECT_NEAR(NextBeamWithin(4), 1.5 + 1.0, Dt + 1e-6);
}

// The travelling shot that level data may use: aimed like a harpoon, it hurts every fish it
// passes through and flies on until it reaches its tower.
TEST_F(LaserTest, ALaserShotHurtsEveryFishItPassesAndEndsAtItsTower) {
  LoadTowerLevel({{"A", 1}, {"B", 1}}, false);
  Put("A", {1, 0});
  Put("B", {2, 0});
  Entity* shot = _scene->CreateEntity("Shot");
  shot->AddBehaviour<CircleTrigger>()->SetRadius(0.1f);
  LaserProjectile& flight = *shot->AddBehaviour<LaserProjectile>();
  flight.SetTarget({3, 0});
  EXPECT_NEAR(flight.Direction().x, 1, 1e-6);
  Tick(140);  // 2.8 s at one unit a second: past both fish
  EXPECT_EQ(HitPoints("A"), 9);
  EXPECT_EQ(HitPoints("B"), 9);
  EXPECT_GT(shot->WorldPosition().x, 2.5f);
  const EntityHandle handle = shot->Handle();
  flight.HitTargetTower();
  EXPECT_EQ(handle.Get(), nullptr);
}

}  // namespace
}  // namespace tw::game::testing
