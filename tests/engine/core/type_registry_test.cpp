#include "engine/core/type_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/field_resolver.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/core/type_builder.h"
#include "support/engine_fixture.h"
#include "support/probe_behaviour.h"

namespace tw {
namespace {

using testing::Marker;
using testing::Probe;

using nlohmann::json;

// Shares one operation name with Probe, to see a message reach both.
class BumpCounter : public Behaviour {
  TW_BEHAVIOUR(BumpCounter)

 public:
  static void Describe(TypeBuilder<BumpCounter>& t) { t.Operation("Bump", &BumpCounter::Bump); }
  int Bumps() const { return _bumps; }
  void Bump() { ++_bumps; }

 private:
  int _bumps = 0;
};

class Deaf : public Behaviour {
  TW_BEHAVIOUR(Deaf)

 public:
  static void Describe(TypeBuilder<Deaf>&) {}
};

// Resolves entity paths in one scene and template names from a map, as the loader would.
class StubResolver : public FieldResolver {
 public:
  StubResolver(Scene& scene, std::map<std::string, const Template*> templates)
      : _scene(scene), _templates(std::move(templates)) {}
  Entity* ResolveEntity(std::string_view path, std::string& error) override {
    Entity* found = _scene.Find(path);
    if (!found) error = "no entity at '" + std::string(path) + "'";
    return found;
  }
  const Template* ResolveTemplate(std::string_view name, std::string& error) override {
    auto it = _templates.find(std::string(name));
    if (it != _templates.end()) return it->second;
    error = "no template named '" + std::string(name) + "'";
    return nullptr;
  }

 private:
  Scene& _scene;
  std::map<std::string, const Template*> _templates;
};

class TypeRegistryTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry::Add<Probe>();
    TypeRegistry::Add<Marker>();
    TypeRegistry::Add<BumpCounter>();
    TypeRegistry::Add<Deaf>();
    LiveScene();
  }
};

TEST_F(TypeRegistryTest, RegisteringIsIdempotentAndTypesAreFoundByName) {
  const TypeInfo& first = TypeRegistry::Add<Probe>();
  EXPECT_EQ(&TypeRegistry::Add<Probe>(), &first);
  EXPECT_EQ(&TypeRegistry::Of<Probe>(), &first);
  EXPECT_EQ(TypeRegistry::Find("Probe"), &first);
  EXPECT_EQ(TypeRegistry::Find("registryprobe"), nullptr);
  EXPECT_EQ(first.Name(), "Probe");

  std::vector<std::string> names;
  for (const TypeInfo* type : TypeRegistry::All()) names.push_back(type->Name());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::count(names.begin(), names.end(), "Probe"), 1);

  std::unique_ptr<Behaviour> made = first.Create();
  EXPECT_NE(dynamic_cast<Probe*>(made.get()), nullptr);
  EXPECT_EQ(&made->Type(), &first);
}

namespace clash {
// Another class under a name that is taken: a programming error caught at registration.
class Probe : public Behaviour {
  TW_BEHAVIOUR(Probe)

 public:
  static void Describe(TypeBuilder<Probe>&) {}
};
}  // namespace clash

TEST_F(TypeRegistryTest, TwoClassesUnderOneNameAreRefused) {
  EXPECT_DEATH(TypeRegistry::Add<clash::Probe>(), "two behaviour types are named Probe");
}

TEST_F(TypeRegistryTest, FieldsKeepTheirOrderTypeAndTheDefaultOfAFreshInstance) {
  struct Expected {
    const char* name;
    const char* typeName;
    json defaultValue;
  };
  const Expected expected[] = {
      {"_count", "int", 7},
      {"_speed", "float", 2.5},
      {"_alive", "bool", true},
      {"_label", "string", "reef"},
      {"_offset", "vec2", json::array({0.5, -1})},
      {"_home", "vec3", json::array({1, 2, 3})},
      {"_tint", "color", json::array({1, 0.5, 0.25, 1})},
      {"_anchor", "one of \"left\", \"right\", \"centre\", \"stretch\"", "right"},
      {"_picture", "sprite", nullptr},
      {"_target", "entity", nullptr},
      {"_partner", "ref<Marker>", nullptr},
      {"_spawn", "template", nullptr},
      {"_waves", "array<int>", json::array({4, 8})},
      {"_route", "array<entity>", json::array()},
      {"_lastCall", "string", ""},
  };
  const std::vector<FieldInfo>& fields = TypeRegistry::Of<Probe>().Fields();
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(fields[i].name, expected[i].name);
    EXPECT_EQ(fields[i].typeName, expected[i].typeName);
    EXPECT_EQ(fields[i].defaultValue, expected[i].defaultValue);
    EXPECT_EQ(fields[i].state, fields[i].name == "_lastCall") << "only what the game keeps for itself is state";
  }
  EXPECT_EQ(TypeRegistry::Of<Probe>().FindField("_waves"), &fields[12]);
  EXPECT_EQ(TypeRegistry::Of<Probe>().FindField("_nope"), nullptr);
}

TEST_F(TypeRegistryTest, OperationsAreCalledByNameWithTheirArgumentKind) {
  struct Case {
    const char* operation;
    OperationArgument argument;
    const char* lastCall;  // nullptr: refused
    const char* error;
  };
  const Case cases[] = {
      {"Bump", {}, "Bump", ""},
      {"AddCoins", 25, "AddCoins 25", ""},
      {"SetSpeed", 1.5f, "SetSpeed 1.500000", ""},
      {"SetSpeed", 3, "SetSpeed 3.000000", ""},  // an int is good for a float
      {"SetAlive", false, "SetAlive false", ""},
      {"Rename", std::string("shoal"), "Rename shoal", ""},
      {"Append", std::string("!"), "Append !", ""},
      {"AddCoins", 2.5f, nullptr, "Probe.AddCoins takes an int, given a float"},
      {"AddCoins", {}, nullptr, "Probe.AddCoins takes an int, given no argument"},
      {"Bump", 1, nullptr, "Probe.Bump takes no argument, given an int"},
      {"SetAlive", 1, nullptr, "Probe.SetAlive takes a bool, given an int"},
      {"Rename", true, nullptr, "Probe.Rename takes a string, given a bool"},
      {"Explode", {}, nullptr, "Probe has no operation 'Explode'"},
  };
  Probe* probe = _scene->CreateEntity("P")->AddBehaviour<Probe>();
  const TypeInfo& type = TypeRegistry::Of<Probe>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    probe->Bump();  // a known last call, to see that a refused call changes nothing
    std::string error;
    const bool called = type.Call(*probe, c.operation, c.argument, &error);
    EXPECT_EQ(called, c.lastCall != nullptr);
    EXPECT_EQ(probe->LastCall(), c.lastCall ? c.lastCall : "Bump");
    EXPECT_EQ(error, c.error);
  }
  EXPECT_FALSE(type.Call(*probe, "AddCoins", {})) << "the message is optional";
}

TEST_F(TypeRegistryTest, SendMessageReachesEveryBehaviourThatHasTheOperation) {
  const std::vector<std::string>& errors = _errors;
  Entity* entity = _scene->CreateEntity("Reef");
  Probe* probe = entity->AddBehaviour<Probe>();
  entity->AddBehaviour<Deaf>();
  BumpCounter* counter = entity->AddBehaviour<BumpCounter>();
  BumpCounter* second = entity->AddBehaviour<BumpCounter>();

  EXPECT_EQ(entity->SendMessage("Bump"), 3);
  EXPECT_EQ(probe->LastCall(), "Bump");
  EXPECT_EQ(counter->Bumps(), 1);
  EXPECT_EQ(second->Bumps(), 1);
  EXPECT_EQ(entity->SendMessage("AddCoins", 4), 1);
  EXPECT_EQ(probe->LastCall(), "AddCoins 4");
  EXPECT_EQ(entity->SendMessage("Nobody"), 0);
  EXPECT_TRUE(errors.empty());

  // A receiver that cannot take the argument is an error worth a log line, not a silent miss.
  EXPECT_EQ(entity->SendMessage("AddCoins", std::string("lots")), 0);
  EXPECT_EQ(probe->LastCall(), "AddCoins 4");
  EXPECT_EQ(errors, (std::vector<std::string>{"Reef: Probe.AddCoins takes an int, given a string"}));
}

TEST_F(TypeRegistryTest, ReadingLevelDataChecksEachFieldKind) {
  Entity* reef = _scene->CreateEntity("Reef");
  Entity* rock = _scene->CreateEntity("Rock", reef);
  rock->AddBehaviour<Marker>();
  _scene->CreateEntity("Sand", reef);
  const Template shark("enemies/Shark", "enemies/shark.json", nullptr);
  StubResolver resolver(*_scene, {{"enemies/Shark", &shark}});

  struct Case {
    const char* field;
    json value;
    json dumped;  // the field after reading; null for a refused read (left at its default)
    const char* error;
  };
  const Case cases[] = {
      {"_count", -12, -12, ""},
      {"_count", 1.5, nullptr, "expected a whole number from -2147483648 to 2147483647, got 1.5"},
      {"_count", 3000000000LL, nullptr, "expected a whole number from -2147483648 to 2147483647, got 3000000000"},
      {"_count", 18446744073709551615ULL, nullptr,
       "expected a whole number from -2147483648 to 2147483647, got 18446744073709551615"},
      {"_count", "5", nullptr, "expected a whole number from -2147483648 to 2147483647, got \"5\""},
      {"_speed", 4, 4.0, ""},
      {"_speed", 1e39, nullptr, "expected a number, got 1e+39"},
      {"_alive", 0, nullptr, "expected true or false, got 0"},
      {"_label", json::array(), nullptr, "expected a string, got []"},
      {"_offset", json::array({1, 2, 3}), nullptr, "expected [x, y] with two numbers, got [1,2,3]"},
      {"_home", json::array({5, 6}), json::array({5, 6, 0}), ""},
      {"_home", json::array({5, "6"}), nullptr, "expected [x, y] or [x, y, z] with numbers, got [5,\"6\"]"},
      {"_target", "Reef/Sand", "Reef/Sand", ""},
      {"_target", nullptr, nullptr, ""},
      {"_target", "Reef/Kelp", nullptr, "no entity at 'Reef/Kelp'"},
      {"_target", 3, nullptr, "expected an entity path or null, got 3"},
      {"_partner", "Reef/Rock", "Reef/Rock", ""},
      {"_partner", "Reef/Sand", nullptr, "expected an entity with a Marker, but 'Reef/Sand' has none"},
      {"_waves", json::array({1, 2, 3}), json::array({1, 2, 3}), ""},
      {"_waves", json::array({1, 2, "x"}), nullptr,
       "element 2: expected a whole number from -2147483648 to 2147483647, got \"x\""},
      {"_spawn", "enemies/Shark", "enemies/Shark", ""},
      {"_spawn", "enemies/Whale", nullptr, "no template named 'enemies/Whale'"},
  };
  const TypeInfo& type = TypeRegistry::Of<Probe>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.field << " from " << c.value.dump());
    Probe probe;
    const FieldInfo& field = *type.FindField(c.field);
    std::string error;
    const bool read = field.read(probe, c.value, resolver, error);
    EXPECT_EQ(read, std::string(c.error).empty());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(field.dump(probe), read ? c.dumped : field.defaultValue) << "a refused read leaves the field alone";
  }
}

}  // namespace
}  // namespace tw
