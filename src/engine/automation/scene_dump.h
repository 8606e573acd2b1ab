#pragma once

#include <nlohmann/json.hpp>

namespace tw {

class Entity;
class Scene;

// The scene as the trace shows it: its name and the time scale, then every entity (depth first,
// in order) with its path, tag, active flags, world position and every field of every behaviour
// under the behaviour's type name ("Type#2" for a second one of a kind), read through the type
// registry. Floats are rounded to 6 decimals so the bytes do not depend on round-off noise.
nlohmann::ordered_json DumpScene(const Scene& scene, const Entity* only = nullptr);

// One behaviour field's value as the dump writes it; null when there is no such field.
nlohmann::ordered_json DumpField(const Entity& entity, const std::string& behaviourType, const std::string& field,
                                 std::string& error);

// Rounds every float in a JSON value to 6 decimals.
nlohmann::ordered_json RoundFloats(const nlohmann::ordered_json& value);

}  // namespace tw
