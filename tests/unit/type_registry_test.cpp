/*
 * Exercises the type registry from registration to level data. The fixture registers the three
 * behaviours and makes a fresh scene before each test; the tests then look a type up and use what
 * its Describe recorded: creating instances, listing fields with their defaults, calling
 * operations by name and reading JSON into fields. RegistryProbe carries the data under test and
 * logs its last call, while BumpCounter and Deaf show which behaviours a message reaches. Expected
 * error texts are compared word for word, so rewording a message in the engine or in StubResolver
 * breaks a test.
 */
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
#include "engine/core/static_state.h"
#include "engine/core/template.h"
#include "engine/core/type_builder.h"

namespace tw {
namespace {

using nlohmann::json;

// One field of every kind, with defaults that differ from a zeroed object, and one operation of
// every argument kind. Each operation writes what it was called with into _lastCall.
class RegistryProbe : public Behaviour {
  TW_BEHAVIOUR(RegistryProbe)

 public:
  // The order of the Field calls matters: the tests expect Fields() to list them in this order and
  // take _waves by its index, 8. A new field also needs a row in the expected table, whose size is
  // compared.
  static void Describe(TypeBuilder<RegistryProbe>& t) {
    t.Field("_count", &RegistryProbe::_count)
        .Field("_speed", &RegistryProbe::_speed)
        .Field("_alive", &RegistryProbe::_alive)
        .Field("_label", &RegistryProbe::_label)
        .Field("_offset", &RegistryProbe::_offset)
        .Field("_home", &RegistryProbe::_home)
        .Field("_target", &RegistryProbe::_target)
        .Field("_partner", &RegistryProbe::_partner)
        .Field("_waves", &RegistryProbe::_waves)
        .Field("_spawn", &RegistryProbe::_spawn);
    // The argument kind follows from each method's signature. Rename takes its string by value and
    // Append by const reference, and both must accept a string argument.
    t.Operation("Bump", &RegistryProbe::Bump)
        .Operation("AddCoins", &RegistryProbe::AddCoins)
        .Operation("SetSpeed", &RegistryProbe::SetSpeed)
        .Operation("SetAlive", &RegistryProbe::SetAlive)
        .Operation("Rename", &RegistryProbe::Rename)
        .Operation("Append", &RegistryProbe::Append);
  }

  const std::string& LastCall() const { return _lastCall; }

  // Also serves as the reset between calls: a refused call must leave "Bump" standing in
  // _lastCall.
  void Bump() { _lastCall = "Bump"; }
  void AddCoins(int coins) { _lastCall = "AddCoins " + std::to_string(coins); }
  // std::to_string prints a float with six decimals, so 1.5 is recorded as "SetSpeed 1.500000".
  void SetSpeed(float speed) { _lastCall = "SetSpeed " + std::to_string(speed); }
  void SetAlive(bool alive) { _lastCall = alive ? "SetAlive true" : "SetAlive false"; }
  void Rename(std::string label) { _lastCall = "Rename " + label; }
  void Append(const std::string& text) { _lastCall = "Append " + text; }

 private:
  int _count = 7;
  float _speed = 2.5f;
  bool _alive = true;
  std::string _label = "reef";
  Vec2 _offset{0.5f, -1};
  Vec3 _home{1, 2, 3};
  // The three reference fields, _target, _partner and _spawn, start empty and are expected to dump
  // as null.
  EntityHandle _target;
  Ref<RegistryProbe> _partner;
  std::vector<int> _waves{4, 8};
  TemplateRef _spawn;
  // Left out of Describe, so it is not among the fields the tests count.
  std::string _lastCall;
};

// Shares one operation name with RegistryProbe, to see a message reach both.
class BumpCounter : public Behaviour {
  TW_BEHAVIOUR(BumpCounter)

 public:
  static void Describe(TypeBuilder<BumpCounter>& t) { t.Operation("Bump", &BumpCounter::Bump); }
  int Bumps() const { return _bumps; }
  void Bump() { ++_bumps; }

 private:
  // Counts per instance, which lets a test see that two counters on one entity are each called
  // once.
  int _bumps = 0;
};

// Describes nothing, so a message has to pass over it and still reach the behaviours added after
// it.
class Deaf : public Behaviour {
  TW_BEHAVIOUR(Deaf)

 public:
  static void Describe(TypeBuilder<Deaf>&) {}
};

// Resolves entity paths in one scene and template names from a map, as the loader would.
class StubResolver : public FieldResolver {
 public:
  // Keeps a reference to the scene and plain pointers to the templates, owning neither, so both
  // must outlive the resolver.
  StubResolver(Scene& scene, std::map<std::string, const Template*> templates)
      : _scene(scene), _templates(std::move(templates)) {}
  // Returns null and fills error when the path leads nowhere; error is left untouched on success.
  // The reading test expects this exact text to come back from the field's read.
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

class TypeRegistryTest : public ::testing::Test {
 protected:
  // Static state is cleared before the types are added, so each test starts from the same
  // registrations whatever ran before it. Tests can then use TypeRegistry::Of without adding the
  // types themselves.
  void SetUp() override {
    StaticState::ResetAll();
    TypeRegistry::Add<RegistryProbe>();
    TypeRegistry::Add<BumpCounter>();
    TypeRegistry::Add<Deaf>();
    _scene = std::make_unique<Scene>();
  }
  void TearDown() override {
    // The scene goes first, so its entities and behaviours are destroyed before static state is
    // reset.
    _scene.reset();
    StaticState::ResetAll();
  }

  std::unique_ptr<Scene> _scene;
};

TEST_F(TypeRegistryTest, RegisteringIsIdempotentAndTypesAreFoundByName) {
  const TypeInfo& first = TypeRegistry::Add<RegistryProbe>();
  // Addresses are compared, not contents: adding a type again must hand back the same TypeInfo,
  // not an equal copy.
  EXPECT_EQ(&TypeRegistry::Add<RegistryProbe>(), &first);
  EXPECT_EQ(&TypeRegistry::Of<RegistryProbe>(), &first);
  EXPECT_EQ(TypeRegistry::Find("RegistryProbe"), &first);
  // Lookup by name is case-sensitive.
  EXPECT_EQ(TypeRegistry::Find("registryprobe"), nullptr);
  EXPECT_EQ(first.Name(), "RegistryProbe");

  std::vector<std::string> names;
  for (const TypeInfo* type : TypeRegistry::All()) names.push_back(type->Name());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // A sorted list may still hold duplicates, so the repeated Add calls above are checked by a
  // count of their own.
  EXPECT_EQ(std::count(names.begin(), names.end(), "RegistryProbe"), 1);

  std::unique_ptr<Behaviour> made = first.Create();
  // Create returns a Behaviour pointer, so the cast shows that the concrete class was built, and
  // Type() must lead from the instance back to the same TypeInfo.
  EXPECT_NE(dynamic_cast<RegistryProbe*>(made.get()), nullptr);
  EXPECT_EQ(&made->Type(), &first);
}

namespace clash {
// Another class under a name that is taken: a programming error caught at registration.
class RegistryProbe : public Behaviour {
  // The namespace is not part of the registered name, so this class collides with the outer
  // RegistryProbe.
  TW_BEHAVIOUR(RegistryProbe)

 public:
  static void Describe(TypeBuilder<RegistryProbe>&) {}
};
}  // namespace clash

TEST_F(TypeRegistryTest, TwoClassesUnderOneNameAreRefused) {
  // SetUp has already added the outer class, which makes this the second one under the name. A
  // death test runs its statement in a child process, so the abort does not end the test run.
  EXPECT_DEATH(TypeRegistry::Add<clash::RegistryProbe>(), "two behaviour types are named RegistryProbe");
}

TEST_F(TypeRegistryTest, FieldsKeepTheirOrderTypeAndTheDefaultOfAFreshInstance) {
  struct Expected {
    const char* name;
    const char* typeName;
    json defaultValue;
  };
  // The fractions 2.5 and 0.5 are exact in binary, so a float widened to a JSON number still
  // compares equal. The JSON library compares whole and floating numbers by value, so -1 matches
  // -1.0.
  const Expected expected[] = {
      {"_count", "int", 7},
      {"_speed", "float", 2.5},
      {"_alive", "bool", true},
      {"_label", "string", "reef"},
      {"_offset", "vec2", json::array({0.5, -1})},
      {"_home", "vec3", json::array({1, 2, 3})},
      {"_target", "entity", nullptr},
      {"_partner", "ref<RegistryProbe>", nullptr},
      {"_waves", "array<int>", json::array({4, 8})},
      {"_spawn", "template", nullptr},
  };
  const std::vector<FieldInfo>& fields = TypeRegistry::Of<RegistryProbe>().Fields();
  // Must be an ASSERT: the loop indexes both lists by i and would run past the end of the shorter
  // one if the sizes differed.
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(fields[i].name, expected[i].name);
    EXPECT_EQ(fields[i].typeName, expected[i].typeName);
    EXPECT_EQ(fields[i].defaultValue, expected[i].defaultValue);
  }
  // FindField points into the stored list rather than at a copy, hence the comparison with the
  // address of the ninth entry.
  EXPECT_EQ(TypeRegistry::Of<RegistryProbe>().FindField("_waves"), &fields[8]);
  EXPECT_EQ(TypeRegistry::Of<RegistryProbe>().FindField("_nope"), nullptr);
}

TEST_F(TypeRegistryTest, OperationsAreCalledByNameWithTheirArgumentKind) {
  struct Case {
    const char* operation;
    OperationArgument argument;
    const char* lastCall;  // nullptr: refused
    const char* error;
  };
  // Conversion goes one way: the int 3 is taken for a float as 3.000000, but 2.5f is refused for
  // an int, and neither an int for a bool nor a bool for a string is converted.
  const Case cases[] = {
      {"Bump", {}, "Bump", ""},
      {"AddCoins", 25, "AddCoins 25", ""},
      {"SetSpeed", 1.5f, "SetSpeed 1.500000", ""},
      {"SetSpeed", 3, "SetSpeed 3.000000", ""},  // an int is good for a float
      {"SetAlive", false, "SetAlive false", ""},
      {"Rename", std::string("shoal"), "Rename shoal", ""},
      {"Append", std::string("!"), "Append !", ""},
      {"AddCoins", 2.5f, nullptr, "RegistryProbe.AddCoins takes an int, given a float"},
      {"AddCoins", {}, nullptr, "RegistryProbe.AddCoins takes an int, given no argument"},
      {"Bump", 1, nullptr, "RegistryProbe.Bump takes no argument, given an int"},
      {"SetAlive", 1, nullptr, "RegistryProbe.SetAlive takes a bool, given an int"},
      {"Rename", true, nullptr, "RegistryProbe.Rename takes a string, given a bool"},
      {"Explode", {}, nullptr, "RegistryProbe has no operation 'Explode'"},
  };
  RegistryProbe* probe = _scene->CreateEntity("P")->AddBehaviour<RegistryProbe>();
  const TypeInfo& type = TypeRegistry::Of<RegistryProbe>();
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
  std::vector<std::string> errors;
  // The refused call below logs an error on purpose, so echoing is turned off and the sink
  // collects error lines for comparison.
  Log::SetEchoToStderr(false);
  Log::SetSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  Entity* entity = _scene->CreateEntity("Reef");
  RegistryProbe* probe = entity->AddBehaviour<RegistryProbe>();
  entity->AddBehaviour<Deaf>();
  BumpCounter* counter = entity->AddBehaviour<BumpCounter>();
  BumpCounter* second = entity->AddBehaviour<BumpCounter>();

  // The result counts the behaviours called: the probe and both counters make 3, with Deaf left
  // out.
  EXPECT_EQ(entity->SendMessage("Bump"), 3);
  EXPECT_EQ(probe->LastCall(), "Bump");
  EXPECT_EQ(counter->Bumps(), 1);
  EXPECT_EQ(second->Bumps(), 1);
  EXPECT_EQ(entity->SendMessage("AddCoins", 4), 1);
  EXPECT_EQ(probe->LastCall(), "AddCoins 4");
  // An operation that nobody has is no error: the count is 0 and nothing is logged.
  EXPECT_EQ(entity->SendMessage("Nobody"), 0);
  EXPECT_TRUE(errors.empty());

  // A receiver that cannot take the argument is an error worth a log line, not a silent miss.
  EXPECT_EQ(entity->SendMessage("AddCoins", std::string("lots")), 0);
  EXPECT_EQ(probe->LastCall(), "AddCoins 4");
  // The log line is the text Call would report, with the entity's name in front.
  EXPECT_EQ(errors, (std::vector<std::string>{"Reef: RegistryProbe.AddCoins takes an int, given a string"}));
}

TEST_F(TypeRegistryTest, ReadingLevelDataChecksEachFieldKind) {
  Entity* reef = _scene->CreateEntity("Reef");
  // Rock has a RegistryProbe and Sand does not, so _partner can be tried on an entity that exists
  // but lacks the behaviour.
  Entity* rock = _scene->CreateEntity("Rock", reef);
  rock->AddBehaviour<RegistryProbe>();
  _scene->CreateEntity("Sand", reef);
  const Template shark("enemies/Shark", "enemies/shark.json", nullptr);
  StubResolver resolver(*_scene, {{"enemies/Shark", &shark}});

  struct Case {
    const char* field;
    json value;
    json dumped;       // the field after reading; null for a refused read (left at its default)
    const char* error;
  };
  // The large values probe silent narrowing. 18446744073709551615 read as a signed 64-bit number
  // would wrap to -1 and pass a range check, and 1e39 is a valid double but beyond the largest
  // float, about 3.4e38. For _home, [5,6] must give z = 0 and not keep the default 3. For _waves,
  // a bad element 2 must refuse the whole array, leaving [4,8] and not the two good elements.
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
      {"_partner", "Reef/Sand", nullptr, "expected an entity with a RegistryProbe, but 'Reef/Sand' has none"},
      {"_waves", json::array({1, 2, 3}), json::array({1, 2, 3}), ""},
      {"_waves", json::array({1, 2, "x"}), nullptr,
       "element 2: expected a whole number from -2147483648 to 2147483647, got \"x\""},
      {"_spawn", "enemies/Shark", "enemies/Shark", ""},
      {"_spawn", "enemies/Whale", nullptr, "no template named 'enemies/Whale'"},
  };
  const TypeInfo& type = TypeRegistry::Of<RegistryProbe>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " from " << c.value.dump());
    // A new probe for each case, so that a refused read can be compared with the defaults and no
    // earlier case shows through.
    RegistryProbe probe;
    const FieldInfo& field = *type.FindField(c.field);
    std::string error;
    const bool read = field.read(probe, c.value, resolver, error);
    // An empty expected error marks success, not the dumped value: reading null into _target
    // succeeds and also dumps as null.
    EXPECT_EQ(read, std::string(c.error).empty());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(field.dump(probe), read ? c.dumped : field.defaultValue) << "a refused read leaves the field alone";
  }
}

}  // namespace
}  // namespace tw
