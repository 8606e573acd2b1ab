#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "game/towers/hatch.h"
#include "game/towers/hatch_tower.h"
#include "game/towers/towers_fixture.h"

namespace tw::game::testing {
namespace {

using Names = std::vector<std::string>;

// A hatch tower at the origin whose tile has roads on the sides a test gives; hatches from the
// "Hatch" template (or "BigHatch" after the upgrade) with the fields a test gives.
class HatchTest : public TowersTest {
 protected:
  void SetUp() override {
    TowersTest::SetUp();
    AddAnimationSet("hatch_tower", {AnimationParameter{"Upgraded", ParameterKind::Bool, 0}}, "Idle", false);
    WriteHatch("Hatch", {});
    WriteHatch("BigHatch", {{"health", 9}});
    const json tower = {
        {"name", "HatchTower"},
        {"behaviours",
         {{{"type", "SpriteRenderer"}},
          {{"type", "Animator"}, {"_controller", "hatch_tower"}},
          {{"type", "HatchTower"}, {"hatch", "Hatch"}, {"uHatch", "BigHatch"}, {"touchUpgradeIcon", "towers/touch_up"}}}},
        {"children",
         {{{"name", "TouchIcon"}, {"behaviours", {{{"type", "SpriteRenderer"}, {"_sprite", "towers/touch"}}}}}}}};
    Write("templates/HatchTower.json", tower.dump());
  }

  void WriteHatch(const std::string& name, const json& fields) {
    json hatch = {{"type", "Hatch"}};
    if (fields.is_object()) hatch.update(fields);
    Write("templates/" + name + ".json",
          json{{"name", name}, {"tag", "Hatch"}, {"behaviours", {{{"type", "BoxTrigger"}, {"_size", {0.6, 0.6}}}, hatch}}}
              .dump());
  }

  // The level with the tower at the origin told its roads as its tile would, before its first
  // tick, and the fish offstage.
  void LoadHatchLevel(std::array<bool, 4> roads, const std::vector<FishAt>& fish = {}) {
    LoadTowerLevel(fish, false);
    DataErrors errors;
    Entity* tower = _scene->Instantiate(*_data->FindTemplate("HatchTower", errors), Vec3{}, 0);
    tower->SetName("HatchTower");
    TheHatchTower()->SetRoadBools(roads[0], roads[1], roads[2], roads[3]);
    _placedAt = Time::Clock();
  }

  HatchTower* TheHatchTower() const { return BehaviourOf<HatchTower>("HatchTower"); }
  std::vector<Hatch*> Hatches() const {
    std::vector<Hatch*> found;
    for (const std::string name : {"Hatch", "BigHatch"}) {
      for (Entity* entity : All(name)) found.push_back(entity->GetBehaviour<Hatch>());
    }
    return found;
  }
  static std::string DirectionOf(const Hatch& hatch) {
    return hatch.Type().FindField("direction")->dump(hatch).get<std::string>();
  }

  // Ticks until `count` hatches have been sent (at most `seconds`); returns when each was sent,
  // in seconds after the tower was placed, with its direction.
  std::vector<std::pair<double, std::string>> SentWithin(double seconds, std::size_t count) {
    std::vector<std::pair<double, std::string>> sent;
    for (int i = 0; i < static_cast<int>(seconds / Dt) && sent.size() < count; ++i) {
      Tick();
      for (Entity* entity : All("Hatch")) {
        const Hatch& hatch = *entity->GetBehaviour<Hatch>();
        const bool known = std::any_of(sent.begin(), sent.end(), [&](const auto& s) {
          return std::fabs(s.first - (hatch.GetSpawnTime() - _placedAt)) < 1e-4 && s.second == DirectionOf(hatch);
        });
        if (!known) sent.emplace_back(hatch.GetSpawnTime() - _placedAt, DirectionOf(hatch));
      }
    }
    return sent;
  }

  // Waits for the east hatch (the tower's only road) to come to rest at (1, 0).
  Hatch* LandedEastHatch() {
    for (int i = 0; i < 500 && (Hatches().empty() || !Hatches()[0]->OnTarget()); ++i) Tick();
    EXPECT_FALSE(Hatches().empty());
    return Hatches().empty() ? nullptr : Hatches()[0];
  }

  // A field set as the level data would.
  static void SetField(Behaviour& behaviour, const char* field, const json& value) {
    struct None final : FieldResolver {
      Entity* ResolveEntity(std::string_view, std::string& error) override { return error = "none", nullptr; }
      const Template* ResolveTemplate(std::string_view, std::string& error) override { return error = "none", nullptr; }
    } none;
    std::string error;
    ASSERT_TRUE(behaviour.Type().FindField(field)->read(behaviour, value, none, error)) << error;
  }

  double _placedAt = 0;
};

struct FirstSetCase {
  const char* what;
  std::array<bool, 4> roads;
  std::vector<std::pair<double, std::string>> sent;  // seconds after placement, direction
};

void PrintTo(const FirstSetCase& c, std::ostream* os) { *os << c.what; }

class HatchFirstSetTest : public HatchTest, public ::testing::WithParamInterface<FirstSetCase> {};

// Five seconds and a tick after placement the first goes north; each next side goes at the first
// 0.1-second check that finds the one before done (1.5 s of moving, so the check at 1.6), and a
// side without a road is passed over at the next check.
TEST_P(HatchFirstSetTest, TheFirstHatchesGoNorthEastSouthWestOneAtATime) {
  LoadHatchLevel(GetParam().roads);
  const auto sent = SentWithin(12, GetParam().sent.size() + 1);
  ASSERT_EQ(sent.size(), GetParam().sent.size());
  if (sent.empty()) return;
  // The start count is a float summed tick by tick, which may come out a hair short of 5 and
  // so take one tick more.
  const double late = sent[0].first - GetParam().sent[0].first;
  EXPECT_GE(late, -1e-3);
  EXPECT_LE(late, Dt + 1e-3);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_NEAR(sent[i].first - late, GetParam().sent[i].first, 1e-3) << i;
    EXPECT_EQ(sent[i].second, GetParam().sent[i].second) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, HatchFirstSetTest,
                         ::testing::Values(FirstSetCase{"all four",
                                                        {true, true, true, true},
                                                        {{5.02, "north"}, {6.62, "east"}, {8.22, "south"}, {9.82, "west"}}},
                                           FirstSetCase{"no road north",
                                                        {false, true, true, true},
                                                        {{5.12, "east"}, {6.72, "south"}, {8.32, "west"}}},
                                           FirstSetCase{"only west", {false, false, false, true}, {{5.32, "west"}}},
                                           FirstSetCase{"no road at all", {false, false, false, false}, {}}),
                         [](const auto& info) { return std::string("Case") + std::to_string(info.index); });

// One unit a second: it overshoots in the tick after its second and is set on its tile.
TEST_F(HatchTest, AHatchSlidesOntoItsTileInASecondAndRestsExactlyThere) {
  LoadHatchLevel({false, true, false, false});
  ASSERT_EQ(SentWithin(6, 1).size(), 1u);
  Started("");
  Hatch& hatch = *Hatches()[0];
  int ticks = 0;
  for (; ticks < 100 && !hatch.OnTarget(); ++ticks) {
    Tick();
    if (ticks == 0) {
      EXPECT_EQ(Started("fx/"), (Names{"fx/e2"}));
    }
  }
  EXPECT_GE(ticks, 50);
  EXPECT_LE(ticks, 52);
  EXPECT_EQ(hatch.GetEntity()->WorldPosition(), (Vec3{1, 0, 0}));
  EXPECT_EQ(Started("fx/"), (Names{"fx/e3"}));
}

// Every catch holds the fish for stopTime; each hold that ends wears the hatch, and the fifth
// breaks it: the fish it still holds swim on, and the tower sends another 10 to 15 s later.
TEST_F(HatchTest, AHatchBreaksAtItsFifthWornHoldReleasingItsFishAndIsReplaced) {
  WriteHatch("Hatch", {{"catchChance", 1}, {"stopTime", 0.1}});
  LoadHatchLevel({false, true, false, false}, {{"A"}, {"B"}});
  SetEnemyField("A", "_maxSpeed", 2);
  SetEnemyField("B", "_maxSpeed", 2);
  Hatch* hatch = LandedEastHatch();
  ASSERT_NE(hatch, nullptr);
  // A swims in and out twice: four catches, each held and worn away.
  for (int i = 0; i < 2; ++i) {
    Enter("A", {1, 0});
    Tick(10);
    Leave("A");
    Tick(10);
  }
  EXPECT_EQ(hatch->Health(), 1);
  EXPECT_TRUE(hatch->CaughtFishes().empty());
  // B is caught for long; A's fifth hold then ends and breaks the hatch, which lets B go.
  SetField(*hatch, "stopTime", 5);
  Enter("B", {1, 0.1f});
  EXPECT_EQ(EnemyField(*FishNamed("B"), "_speed"), 0.0);
  SetField(*hatch, "stopTime", 0.1);
  Enter("A", {1, 0});
  for (int i = 0; i < 20 && !Hatches().empty(); ++i) Tick();
  ASSERT_TRUE(Hatches().empty());
  const double broke = Time::Clock();
  EXPECT_EQ(EnemyField(*FishNamed("B"), "_speed"), 2.0);
  EXPECT_EQ(EnemyField(*FishNamed("B"), "currentHatch"), json());

  const HatchTower& tower = *TheHatchTower();
  EXPECT_EQ(tower.Type().FindField("buildEast")->dump(tower), true);
  const float wait = tower.Type().FindField("eastTimerMax")->dump(tower).get<float>();
  EXPECT_GE(wait, HatchTower::ReplaceMin);
  EXPECT_LE(wait, HatchTower::ReplaceMax);
  for (int i = 0; i < 20 / Dt && Hatches().empty(); ++i) Tick();
  ASSERT_EQ(Hatches().size(), 1u);
  EXPECT_NEAR(Time::Clock() - broke, wait, 2 * Dt + 1e-3);
  EXPECT_EQ(DirectionOf(*Hatches()[0]), "east");
}

// Caught twice before its release, a fish stands twice; its first hold's end removes one entry
// and makes it forget the hatch, so the second ends without wearing it. A fish that vanishes
// while held never ends its hold and so does not wear the hatch either.
TEST_F(HatchTest, ACatchDoesNotLookWhetherTheFishIsHeldAndAVanishedFishWearsNothing) {
  WriteHatch("Hatch", {{"catchChance", 1}, {"stopTime", 0.5}});
  LoadHatchLevel({false, true, false, false}, {{"A"}, {"B"}});
  Hatch* hatch = LandedEastHatch();
  ASSERT_NE(hatch, nullptr);
  Enter("A", {1, 0});
  hatch->TryToCatch(Find("A")->Handle());
  EXPECT_EQ(hatch->CaughtFishes().size(), 2u);
  Tick(27);  // both holds have ended
  EXPECT_EQ(hatch->Health(), 4);
  EXPECT_EQ(hatch->CaughtFishes().size(), 1u);

  Enter("B", {1, -0.1f});
  ASSERT_EQ(hatch->CaughtFishes().size(), 2u);
  Find("B")->Destroy();
  Tick(30);
  EXPECT_EQ(hatch->Health(), 4);
}

// Of two hatches that meet, the one sent earlier breaks (both when sent at once); a hatch whose
// tower has been sold breaks without a replacement.
TEST_F(HatchTest, OfTwoHatchesThatMeetTheOlderBreaksAndASoldTowersIsNotReplaced) {
  LoadHatchLevel({false, true, false, false});
  Hatch* older = LandedEastHatch();
  ASSERT_NE(older, nullptr);
  DataErrors errors;
  const Template& source = *_data->FindTemplate("Hatch", errors);
  Entity* newer = _scene->Instantiate(source, Vec3{1, 2, 0}, 0);
  newer->GetBehaviour<Hatch>()->AsMade(Find("HatchTower")->Handle(), "north", {1, 0});
  Tick(100);
  ASSERT_EQ(Hatches().size(), 1u);
  EXPECT_EQ(Hatches()[0]->GetEntity(), newer);
  EXPECT_EQ(TheHatchTower()->Type().FindField("buildEast")->dump(*TheHatchTower()), true);

  // Two made in the same tick both break. A broken hatch may be reclaimed by the end of the
  // tick, so they are watched through handles.
  const auto gone = [](const EntityHandle& hatch) { return !hatch.Exists() || hatch->IsDestroyed(); };
  const EntityHandle one = _scene->Instantiate(source, Vec3{5, 0, 0}, 0)->Handle();
  const EntityHandle two = _scene->Instantiate(source, Vec3{5, 0.2f, 0}, 0)->Handle();
  Tick();
  EXPECT_TRUE(gone(one));
  EXPECT_TRUE(gone(two));

  const EntityHandle newerHandle = newer->Handle();
  Find("HatchTower")->Destroy();
  Tick();
  const EntityHandle third = _scene->Instantiate(source, Vec3{1, 0, 0}, 0)->Handle();
  Tick();
  EXPECT_TRUE(gone(newerHandle));
  EXPECT_FALSE(gone(third));
  Tick(static_cast<int>(20 / Dt));
  EXPECT_EQ(Hatches().size(), 1u);
}

TEST_F(HatchTest, OnlyHatchesSentAfterTheUpgradeAreUpgradedOnes) {
  LoadHatchLevel({true, true, false, false});
  ASSERT_EQ(SentWithin(6, 1).size(), 1u);
  TheHatchTower()->UpgradeTower();
  SentWithin(3, 2);
  EXPECT_EQ(All("Hatch").size(), 1u);
  EXPECT_EQ(All("BigHatch").size(), 1u);
  EXPECT_EQ(All("BigHatch")[0]->GetBehaviour<Hatch>()->Health(), 9);
  EXPECT_TRUE(Find("HatchTower")->GetBehaviour<Animator>()->GetBool("Upgraded"));
  EXPECT_EQ(FieldOf<SpriteRenderer>("HatchTower/TouchIcon", "_sprite"), "towers/touch_up");
}

}  // namespace
}  // namespace tw::game::testing
