#include "engine/data/level_data.h"

#include <set>

#include <cmath>
#include <limits>

#include "engine/core/entity.h"
#include "engine/core/entity_copier.h"
#include "engine/core/entity_pool.h"
#include "engine/core/field_codec.h"
#include "engine/core/field_resolver.h"
#include "engine/core/log.h"
#include "engine/core/shown_text.h"
#include "engine/core/type_info.h"
#include "engine/data/json_file.h"
#include "engine/data/lint_rules.h"

namespace tw {

namespace {

using Json = nlohmann::json;

constexpr const char* EntityKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "behaviours", "children"};
constexpr const char* InstanceKeys[] = {"template", "name",  "tag",       "active",     "position",
                                        "rotation", "scale", "overrides", "behaviours", "children"};

template <std::size_t N> bool IsOneOf(std::string_view key, const char* const (&keys)[N]) {
  for (const char* k : keys) {
    if (key == k) return true;
  }
  return false;
}

template <std::size_t N> std::string ListOf(const char* const (&keys)[N]) {
  std::string list;
  for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
  return list;
}

// The fields level data may set: run-time state is no help to a designer looking for a name.
std::string FieldNames(const TypeInfo& type) {
  std::string list;
  for (const FieldInfo& field : type.Fields()) {
    if (!field.state) list += (list.empty() ? "" : ", ") + field.name;
  }
  return list.empty() ? "no fields" : list;
}

std::string Shown(const Json& value) { return detail::Shown(value); }

// Prototypes belong to no scene, so nothing can still be using them: their memory goes now,
// not at some scene's next reclaim (a lint or a loader with no scene running has none).
void FreeTree(Entity* root) {
  if (!root) return;
  for (Entity* child : root->Children()) FreeTree(child);
  EntityPool::FreeNow(root);
}

std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

// What is wrong with an entity's name, or empty: a '/' would make it two steps of a path, a
// control character would hide in every message that names it.
std::string NameProblem(const std::string& name) {
  if (name.find('/') != std::string::npos) return "a name may not contain '/'";
  if (HasControlCharacter(name)) return "a name may not contain control characters, got '" + WithControlsEscaped(name) + "'";
  return "";
}

// "Panel//Money", "/Panel" and "Panel/" would each quietly name another entity than written.
bool HasEmptyStep(std::string_view path) {
  return path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos;
}

std::string EmptyStepProblem(std::string_view path) {
  return "the entity path '" + WithControlsEscaped(path) + "' has an empty step, expected names joined by single '/'";
}

std::size_t CountEntities(const Entity& root) {
  std::size_t count = 1;
  for (const Entity* child : root.Children()) count += CountEntities(*child);
  return count;
}

}  // namespace

// Reads one scene or template file into a prototype tree: structure first, then field values,
// so references can point at any entity of the file whatever its order.
class DataFileLoader final : public FieldResolver {
 public:
  DataFileLoader(LevelData& library, const JsonFile& json, DataErrors& errors)
      : _library(library), _json(json), _errors(errors) {}

  // A scene: a synthetic root whose children are the scene's roots.
  Entity* LoadScene(const Json& document, const std::string& sceneName) {
    _top = EntityPool::Create();
    _top->SetName(sceneName);
    _topIsSyntheticRoot = true;
    if (!document.is_object()) {
      Error(document, "", "", "", "expected an object with \"entities\", got " + Shown(document));
      return Fail();
    }
    for (const JsonKey& key : _json.UnknownKeys(document, {"entities"})) {
      Error(key.place, "", "", key.name, "unknown key (a scene file has only \"entities\")");
    }
    auto entities = document.find("entities");
    if (entities == document.end() || !entities->is_array()) {
      Error(entities == document.end() ? document : *entities, "", "", "entities", "expected an array of entities");
      return Fail();
    }
    if (!WithinChildLimit(*entities, "", "entities")) return Fail();
    for (std::size_t i = 0; i < entities->size(); ++i) {
      BuildEntity((*entities)[i], _top, "", "entities[" + std::to_string(i) + "]");
    }
    return Finish();
  }

  // A template: the file is its root entity.
  Entity* LoadTemplate(const Json& document) {
    _top = BuildEntity(document, nullptr, "", "the file");
    if (!_top) return Fail();
    return Finish();
  }

  Entity* ResolveEntity(std::string_view path, std::string& error) override {
    if (path.empty()) {
      error = "expected an entity path, got an empty string";
      return nullptr;
    }
    if (HasEmptyStep(path)) {
      error = EmptyStepProblem(path);
      return nullptr;
    }
    Entity* current = nullptr;
    std::string_view rest = path;
    if (_topIsSyntheticRoot) {
      current = _top;
    } else {
      // A template's paths start with its root's name.
      const std::string_view first = rest.substr(0, rest.find('/'));
      if (first != _top->Name()) {
        error = "no entity '" + WithControlsEscaped(path) + "' in this file (paths start with the root's name '" +
                _top->Name() + "')";
        return nullptr;
      }
      current = _top;
      rest = first.size() == rest.size() ? std::string_view() : rest.substr(first.size() + 1);
    }
    current = Descend(current, rest, path, "in this file", error);
    if (!current) return nullptr;
    if (current == _top && _topIsSyntheticRoot) {
      error = "expected an entity path, got '" + std::string(path) + "'";
      return nullptr;
    }
    return current;
  }

  const Template* ResolveTemplate(std::string_view name, std::string& error) override {
    const std::size_t before = _errors.size();
    const Template* found = _library.TemplateFor(name, LevelData::Use::Reference, _errors);
    if (!found) error = Unavailable(name, before);
    return found;
  }

  // Where each field the file sets is written; one set twice (overrides of "Type" and "Type#1")
  // keeps the later place, as it keeps the later value.
  Template::FieldPlaces WhereWritten() const {
    Template::FieldPlaces written;
    for (const PendingField& pending : _pending) {
      const JsonPlace place = _json.PlaceOf(*pending.value);
      written[{pending.behaviour, pending.field}] = {place.line, place.column};
    }
    return written;
  }

 private:
  // Why a named template gave nothing: no such file, errors reported by this very read, or a read
  // that failed earlier (its errors are listed where it was first read).
  std::string Unavailable(std::string_view name, std::size_t errorsBefore) const {
    const std::string quoted = "template '" + std::string(name) + "' ";
    const std::string relative = "templates/" + std::string(name) + ".json";
    if (!_library._catalog.Find(relative)) return quoted + "could not be found: no data folder has " + relative;
    return quoted +
           (_errors.size() > errorsBefore ? "has errors (listed above)" : "has errors (listed where it was first read)");
  }

  // Follows `rest` name by name down from `from`; nullptr with `error` when a step is missing
  // (`missing` says where it was looked for) or when several children share the name.
  static Entity* Descend(Entity* from, std::string_view rest, std::string_view path, const char* missing,
                         std::string& error) {
    while (!rest.empty()) {
      const std::size_t slash = rest.find('/');
      const std::string_view name = rest.substr(0, slash);
      Entity* next = nullptr;
      int matches = 0;
      for (Entity* child : from->Children()) {
        if (child->Name() == name) {
          if (!next) next = child;
          ++matches;
        }
      }
      if (!next) {
        error = "no entity '" + WithControlsEscaped(path) + "' " + missing;
        return nullptr;
      }
      if (matches > 1) {
        error = "the path '" + WithControlsEscaped(path) + "' is ambiguous: " + std::to_string(matches) +
                " entities are named '" + WithControlsEscaped(name) + "' there";
        return nullptr;
      }
      from = next;
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return from;
  }

  struct PendingField {
    Behaviour* behaviour;
    const FieldInfo* field;
    const Json* value;  // in the file's document, which outlives the loader
    std::string entityPath;
  };

  // Each error is placed where the designer has to look: the offending value, or the key of an
  // unknown one.
  void Error(JsonPlace place, const std::string& entityPath, const std::string& behaviour, const std::string& field,
             std::string message) {
    _errors.push_back(DataError{_json.File(), entityPath, behaviour, field, std::move(message), place.line, place.column});
    _failed = true;
  }
  void Error(const Json& at, const std::string& entityPath, const std::string& behaviour, const std::string& field,
             std::string message) {
    Error(_json.PlaceOf(at), entityPath, behaviour, field, std::move(message));
  }
  void ErrorAtKey(const Json& at, const std::string& entityPath, const std::string& behaviour, const std::string& field,
                  std::string message) {
    Error(_json.KeyPlaceOf(at), entityPath, behaviour, field, std::move(message));
  }

  // Freed one by one, never by a reclaim: a load may run mid-tick, when reclaiming would also
  // free what the live scene destroyed this tick and still holds until its end.
  Entity* Fail() {
    FreeTree(_top);
    _top = nullptr;
    return nullptr;
  }

  // Field values are read even when the structure had mistakes, so one pass reports them all;
  // not past a limit, where what was never made would make every reference to it an error.
  Entity* Finish() {
    if (_overLimit) return Fail();
    for (PendingField& pending : _pending) {
      std::string error;
      if (!pending.field->read(*pending.behaviour, *pending.value, *this, error)) {
        Error(*pending.value, pending.entityPath, pending.behaviour->Label(), pending.field->name, error);
      }
    }
    return _failed ? Fail() : _top;
  }

  // A number a float can hold: beyond its range it would become infinite, which the trigger
  // world and the renderer cannot place.
  static bool FitsFloat(const Json& value) {
    return value.is_number() && std::abs(value.get<double>()) <= std::numeric_limits<float>::max();
  }

  bool ReadVec3(const Json& value, Vec3& out, float missingZ) {
    if (!value.is_array() || (value.size() != 2 && value.size() != 3)) return false;
    for (const Json& n : value) {
      if (!FitsFloat(n)) return false;
    }
    out = {value[0].get<float>(), value[1].get<float>(), value.size() == 3 ? value[2].get<float>() : missingZ};
    return true;
  }

  // Name, tag, active flag and transform, shared by plain entities and template instances.
  void ReadCommon(const Json& object, Entity& entity, const std::string& path) {
    if (auto tag = object.find("tag"); tag != object.end()) {
      tag->is_string() ? entity.SetTag(tag->get<std::string>())
                       : Error(*tag, path, "", "tag", "expected a string, got " + Shown(*tag));
    }
    if (auto active = object.find("active"); active != object.end()) {
      active->is_boolean() ? entity.SetActive(active->get<bool>())
                           : Error(*active, path, "", "active", "expected true or false, got " + Shown(*active));
    }
    if (auto position = object.find("position"); position != object.end()) {
      Vec3 p;
      ReadVec3(*position, p, entity.LocalPosition().z)
          ? entity.SetLocalPosition(p)
          : Error(*position, path, "", "position",
                  "expected [x, y] or [x, y, z], numbers within a float's range, got " + Shown(*position));
    }
    if (auto rotation = object.find("rotation"); rotation != object.end()) {
      FitsFloat(*rotation) ? entity.SetLocalRotation(rotation->get<float>())
                           : Error(*rotation, path, "", "rotation",
                                   "expected degrees about z as a number within a float's range, got " + Shown(*rotation));
    }
    if (auto scale = object.find("scale"); scale != object.end()) {
      Vec3 s;
      if (FitsFloat(*scale)) {
        const float k = scale->get<float>();
        entity.SetLocalScale({k, k, k});
      } else if (ReadVec3(*scale, s, 1.0f)) {
        entity.SetLocalScale(s);
      } else {
        Error(*scale, path, "", "scale",
              "expected a number, [x, y] or [x, y, z], numbers within a float's range, got " + Shown(*scale));
      }
    }
  }

  void ReadBehaviours(const Json& object, Entity& entity, const std::string& path) {
    auto behaviours = object.find("behaviours");
    if (behaviours == object.end()) return;
    if (!behaviours->is_array()) {
      Error(*behaviours, path, "", "behaviours", "expected an array of behaviours, got " + Shown(*behaviours));
      return;
    }
    for (std::size_t i = 0; i < behaviours->size(); ++i) {
      const Json& entry = (*behaviours)[i];
      const std::string where = "behaviours[" + std::to_string(i) + "]";
      if (!entry.is_object()) {
        Error(entry, path, "", where, "expected an object with \"type\", got " + Shown(entry));
        continue;
      }
      auto type = entry.find("type");
      if (type == entry.end() || !type->is_string()) {
        Error(type == entry.end() ? entry : *type, path, "", where, "expected \"type\" with the behaviour's type name");
        continue;
      }
      const TypeInfo* info = TypeRegistry::Find(type->get<std::string>());
      if (!info) {
        Error(*type, path, "", where, "unknown behaviour type '" + type->get<std::string>() + "'");
        continue;
      }
      Behaviour* behaviour = entity.AddBehaviour(info->Create());
      for (const auto& [key, value] : entry.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
          value.is_boolean()
              ? behaviour->SetEnabled(value.get<bool>())
              : Error(value, path, behaviour->Label(), "enabled", "expected true or false, got " + Shown(value));
          continue;
        }
        QueueField(*behaviour, key, value, path);
      }
    }
  }

  void QueueField(Behaviour& behaviour, const std::string& key, const Json& value, const std::string& path) {
    const TypeInfo& info = behaviour.Type();
    const FieldInfo* field = info.FindField(key);
    if (!field) {
      ErrorAtKey(value, path, behaviour.Label(), key, "unknown field (" + info.Name() + " has " + FieldNames(info) + ")");
      return;
    }
    if (field->state) {
      ErrorAtKey(value, path, behaviour.Label(), key,
                 key + " is run-time state, which the game keeps for itself as it runs; level data cannot set it");
      return;
    }
    _pending.push_back(PendingField{&behaviour, field, &value, path});
  }

  void ReadChildren(const Json& object, Entity& entity, const std::string& path) {
    auto children = object.find("children");
    if (children == object.end()) return;
    if (!children->is_array()) {
      Error(*children, path, "", "children", "expected an array of entities, got " + Shown(*children));
      return;
    }
    if (!WithinChildLimit(*children, path, "children")) return;
    for (std::size_t i = 0; i < children->size(); ++i) {
      BuildEntity((*children)[i], &entity, path, "children[" + std::to_string(i) + "]");
    }
  }

  Entity* BuildEntity(const Json& object, Entity* parent, const std::string& parentPath, const std::string& where) {
    if (!object.is_object()) {
      Error(object, parentPath, "", where, "expected an entity object, got " + Shown(object));
      return nullptr;
    }
    if (object.contains("template")) return BuildInstance(object, parent, parentPath, where);

    std::string name;
    auto nameIt = object.find("name");
    if (nameIt == object.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
      Error(nameIt == object.end() ? object : *nameIt, parentPath, "", where, "expected \"name\" with a non-empty string");
      name = "?";
    } else {
      name = nameIt->get<std::string>();
      if (std::string problem = NameProblem(name); !problem.empty())
        Error(*nameIt, JoinPath(parentPath, name), "", "name", problem);
    }
    const std::string path = JoinPath(parentPath, name);
    for (const auto& [key, value] : object.items()) {
      if (!IsOneOf(key, EntityKeys))
        ErrorAtKey(value, path, "", key, "unknown key (an entity has " + ListOf(EntityKeys) + ")");
    }
    if (!Afford(1, object, parentPath, where, nullptr)) return nullptr;
    Entity* entity = EntityPool::Create();
    entity->SetName(name);
    if (parent) entity->SetParent(parent);
    ReadCommon(object, *entity, path);
    ReadBehaviours(object, *entity, path);
    CheckBehaviourCounts(object, *entity, path);
    ReadChildren(object, *entity, path);
    return entity;
  }

  // {"template": "LevelInterface", "name": ..., "overrides": {"Panel/Money": {"BarPanel": {...}}}}
  Entity* BuildInstance(const Json& object, Entity* parent, const std::string& parentPath, const std::string& where) {
    const Json& templateName = object["template"];
    if (!templateName.is_string()) {
      Error(templateName, parentPath, "", where, "expected \"template\" with a template name, got " + Shown(templateName));
      return nullptr;
    }
    std::string error;
    const std::size_t before = _errors.size();
    const Template* source = _library.TemplateFor(templateName.get<std::string>(), LevelData::Use::Place, _errors);
    if (!source) error = Unavailable(templateName.get<std::string>(), before);
    std::string name = source ? source->Root()->Name() : templateName.get<std::string>();
    if (auto nameIt = object.find("name"); nameIt != object.end()) {
      if (nameIt->is_string() && !nameIt->get<std::string>().empty()) {
        name = nameIt->get<std::string>();
        if (std::string problem = NameProblem(name); !problem.empty())
          Error(*nameIt, JoinPath(parentPath, name), "", "name", problem);
      } else {
        Error(*nameIt, JoinPath(parentPath, name), "", "name", "expected a non-empty string, got " + Shown(*nameIt));
      }
    }
    const std::string path = JoinPath(parentPath, name);
    for (const auto& [key, value] : object.items()) {
      if (!IsOneOf(key, InstanceKeys))
        ErrorAtKey(value, path, "", key, "unknown key (a template instance has " + ListOf(InstanceKeys) + ")");
    }
    if (!source) {
      Error(templateName, path, "", "template", error);
      return nullptr;
    }
    if (!Afford(CountEntities(*source->Root()), object, parentPath, where, source)) return nullptr;
    Entity* entity = EntityCopier::Copy(*source->Root(), nullptr);
    entity->SetName(name);
    if (parent) entity->SetParent(parent);
    ReadCommon(object, *entity, path);
    ReadOverrides(object, *entity, path);
    ReadBehaviours(object, *entity, path);
    CheckBehaviourCounts(object, *entity, path);
    ReadChildren(object, *entity, path);
    return entity;
  }

  // Whether the file may make `count` more entities; past the limit, one error where it was
  // crossed, and nothing more is made (the file is refused, and a copy too many could be large).
  // `placed` is the template of a copy, to name it: its size may be what crossed the limit.
  bool Afford(std::size_t count, const Json& object, const std::string& parentPath, const std::string& where,
              const Template* placed) {
    const std::size_t limit = _topIsSyntheticRoot ? LevelData::MaxEntitiesInScene : LevelData::MaxEntitiesInTemplate;
    if (_entities + count <= limit) {
      _entities += count;
      return true;
    }
    if (!_overLimit) {
      _overLimit = true;
      const std::string copy = placed ? " (this copy of " + placed->File() + " makes " + std::to_string(count) + ")" : "";
      Error(object, parentPath, "", where,
            std::string(_topIsSyntheticRoot ? "a scene" : "a template") + " makes at most " + std::to_string(limit) +
                " entities, counting those of the templates it places; this one makes more" + copy);
    }
    _failed = true;
    return false;
  }

  // Every entity's children, and a scene's roots, are checked against one another (names,
  // overlapping trigger areas): their number is kept to what any level needs.
  bool WithinChildLimit(const Json& list, const std::string& path, const char* field) {
    if (list.size() <= LevelData::MaxChildrenOfOneEntity) return true;
    Error(list, path, "", field,
          std::to_string(list.size()) + " entities in one list, expected at most " +
              std::to_string(LevelData::MaxChildrenOfOneEntity));
    return false;
  }

  // Behaviours of one type add up on an entity, and their costs with them (each harpoon
  // launcher aims and shoots on its own): more than any entity needs is refused.
  void CheckBehaviourCounts(const Json& object, const Entity& entity, const std::string& path) {
    std::map<std::string_view, std::size_t> counts;
    for (const auto& behaviour : entity.Behaviours()) ++counts[behaviour->Type().Name()];
    for (const auto& [type, count] : counts) {
      if (count <= LevelData::MaxBehavioursOfOneType) continue;
      auto behaviours = object.find("behaviours");
      Error(behaviours == object.end() ? object : *behaviours, path, std::string(type), "behaviours",
            std::to_string(count) + " behaviours of this type on one entity, expected at most " +
                std::to_string(LevelData::MaxBehavioursOfOneType));
    }
  }

  void ReadOverrides(const Json& object, Entity& instance, const std::string& path) {
    auto overrides = object.find("overrides");
    if (overrides == object.end()) return;
    if (!overrides->is_object()) {
      Error(*overrides, path, "", "overrides",
            "expected an object of entity paths inside the template, got " + Shown(*overrides));
      return;
    }
    for (const auto& [target, perType] : overrides->items()) {
      std::string error;
      if (!target.empty() && HasEmptyStep(target)) {
        ErrorAtKey(perType, path, "", "overrides", EmptyStepProblem(target));
        continue;
      }
      Entity* entity = target.empty() ? &instance : Descend(&instance, target, target, "inside the template", error);
      const std::string targetPath = target.empty() ? path : JoinPath(path, target);
      if (!entity) {
        ErrorAtKey(perType, path, "", "overrides", error);
        continue;
      }
      if (!perType.is_object()) {
        Error(perType, targetPath, "", "overrides", "expected an object of behaviour types, got " + Shown(perType));
        continue;
      }
      for (const auto& [typeKey, fields] : perType.items()) {
        // "Type" is the first behaviour of that type on the entity, "Type#2" the second.
        std::string typeName = typeKey;
        int ordinal = 1;
        if (const std::size_t hash = typeKey.find('#'); hash != std::string::npos) {
          typeName = typeKey.substr(0, hash);
          try {
            ordinal = std::stoi(typeKey.substr(hash + 1));
          } catch (...) {
            ordinal = 0;
          }
        }
        Behaviour* behaviour = nullptr;
        int seen = 0;
        for (const auto& candidate : entity->Behaviours()) {
          if (candidate->Type().Name() == typeName && ++seen == ordinal) {
            behaviour = candidate.get();
            break;
          }
        }
        if (!behaviour) {
          ErrorAtKey(fields, targetPath, typeName, "overrides",
                     "the template has no behaviour '" + typeKey + "' on this entity");
          continue;
        }
        if (!fields.is_object()) {
          Error(fields, targetPath, behaviour->Label(), "overrides",
                "expected an object of field values, got " + Shown(fields));
          continue;
        }
        for (const auto& [field, value] : fields.items()) {
          if (field == "enabled") {
            value.is_boolean()
                ? behaviour->SetEnabled(value.get<bool>())
                : Error(value, targetPath, behaviour->Label(), "enabled", "expected true or false, got " + Shown(value));
            continue;
          }
          QueueField(*behaviour, field, value, targetPath);
        }
      }
    }
  }

  LevelData& _library;
  const JsonFile& _json;
  DataErrors& _errors;
  Entity* _top = nullptr;
  bool _topIsSyntheticRoot = false;
  bool _failed = false;
  std::size_t _entities = 0;  // made so far, with the copies of placed templates
  bool _overLimit = false;
  std::vector<PendingField> _pending;
};

LevelData::LevelData(DataCatalog catalog) : _catalog(std::move(catalog)) {}

LevelData::~LevelData() {
  // Only the prototypes go: entities a live scene destroyed this tick stay until its own reclaim.
  for (auto* cache : {&_scenes, &_templates}) {
    for (auto& [name, entry] : *cache) {
      if (entry.made) FreeTree(entry.made->Root());
    }
  }
}

const std::vector<std::string>& LevelData::BuildOrder(DataErrors& errors) {
  if (!_buildOrder) {
    _buildOrder.emplace();
    auto fail = [&](std::string file, std::string message) {
      _buildOrderErrors.push_back(DataError{std::move(file), "", "", "scenes", std::move(message)});
    };
    const auto file = _catalog.Find("build.json");
    DataError error;
    std::optional<JsonFile> json;
    if (!file) {
      fail("build.json", "missing: no data folder has it (expected {\"scenes\": [\"FirstScene\", ...]})");
    } else if (json = JsonFile::Read(*file, error); !json) {
      _buildOrderErrors.push_back(error);
    } else if (const Json& document = json->Root(); !document.is_object() || !document.contains("scenes") ||
                                                    !document["scenes"].is_array() || document["scenes"].empty()) {
      fail(file->string(), "expected {\"scenes\": [\"FirstScene\", ...]} with at least one scene name");
      const JsonPlace place =
          json->PlaceOf(document.is_object() && document.contains("scenes") ? document["scenes"] : document);
      _buildOrderErrors.back().line = place.line;
      _buildOrderErrors.back().column = place.column;
    } else {
      for (const JsonKey& key : json->UnknownKeys(document, {"scenes"})) {
        _buildOrderErrors.push_back(DataError{file->string(), "", "", key.name,
                                              "unknown key (build.json has only \"scenes\")", key.place.line,
                                              key.place.column});
      }
      for (const Json& name : document["scenes"]) {
        if (name.is_string()) {
          _buildOrder->push_back(name.get<std::string>());
        } else {
          DataError wrong = json->ErrorAt(name, "expected scene names as strings, got " + Shown(name));
          wrong.field = "scenes";
          _buildOrderErrors.push_back(std::move(wrong));
        }
      }
      if (!_buildOrderErrors.empty()) _buildOrder->clear();
      // A name without its scene keeps the order (the rest of it may play), but is an error of
      // build.json at every start, as in the lint.
      for (const std::string& name : *_buildOrder) {
        if (!_catalog.Find("scenes/" + name + ".json")) {
          fail(file->string(), "names scene '" + name + "', but no data folder has scenes/" + name + ".json");
        }
      }
    }
    errors.insert(errors.end(), _buildOrderErrors.begin(), _buildOrderErrors.end());
  }
  return *_buildOrder;
}

const Template* LevelData::FindScene(std::string_view name, DataErrors& errors) {
  return Load(_scenes, "scenes", name, true, Use::Place, errors, "scene");
}

const Template* LevelData::FindTemplate(std::string_view name, DataErrors& errors) {
  return TemplateFor(name, Use::Place, errors);
}

const Template* LevelData::TemplateFor(std::string_view name, Use use, DataErrors& errors) {
  return Load(_templates, "templates", name, false, use, errors, "template");
}

const Template* LevelData::Load(std::map<std::string, Entry, std::less<>>& cache, std::string_view folder,
                                std::string_view name, bool isScene, Use use, DataErrors& errors, const char* what) {
  auto it = cache.find(name);
  if (it != cache.end()) {
    Entry& entry = it->second;
    if (entry.loading) {
      if (use == Use::Reference) return entry.made.get();
      errors.push_back(
          DataError{entry.made->File(), "", "", "",
                    std::string("the ") + what + " places a copy of itself (directly or through other templates)"});
      return nullptr;
    }
    return entry.failed ? nullptr : entry.made.get();
  }
  const std::string relative = std::string(folder) + "/" + std::string(name) + ".json";
  if (_reading.size() >= MaxFilesReadAtOnce) {
    // Not cached as failed: from a shallower chain the same file may read well.
    std::string chain;
    for (const std::string& reading : _reading) chain += reading + " > ";
    errors.push_back(DataError{relative, "", "", "",
                               "templates nest more than " + std::to_string(MaxFilesReadAtOnce) +
                                   " files deep, expected at most " + std::to_string(MaxFilesReadAtOnce) + ": " + chain +
                                   relative.substr(0, relative.size() - 5)});
    return nullptr;
  }
  Entry& entry = cache[std::string(name)];
  const auto file = _catalog.Find(relative);
  if (!file) {
    entry.failed = true;
    errors.push_back(
        DataError{relative, "", "", "",
                  std::string("no ") + what + " named '" + std::string(name) + "': no data folder has " + relative});
    return nullptr;
  }
  DataError error;
  const auto json = JsonFile::Read(*file, error);
  if (!json) {
    entry.failed = true;
    errors.push_back(std::move(error));
    return nullptr;
  }
  entry.loading = true;
  entry.made = std::make_unique<Template>(std::string(name), file->string(), nullptr);
  DataFileLoader loader(*this, *json, errors);
  _reading.push_back(relative.substr(0, relative.size() - 5));
  Entity* root = isScene ? loader.LoadScene(json->Root(), std::string(name)) : loader.LoadTemplate(json->Root());
  _reading.pop_back();
  // The cache may have grown while nested templates loaded; look the entry up again.
  Entry& done = cache[std::string(name)];
  done.loading = false;
  if (!root) {
    done.failed = true;
    return nullptr;
  }
  done.made->_root = root;
  // What the lint refuses is never played: the rules run on every file as it is read, so a start
  // and `tidewatch lint` agree on it, line and column included (the rules that types declare
  // beside their fields say where the file writes them).
  if (_rulesAtLoad || _linting) done.made->_written = loader.WhereWritten();
  if (RefusedByRules(*done.made, isScene, errors)) {
    FreeTree(root);
    Entry& refused = cache[std::string(name)];
    refused.made->_root = nullptr;
    refused.failed = true;
    return nullptr;
  }
  return done.made.get();
}

bool LevelData::RefusedByRules(const Template& made, bool isScene, DataErrors& errors) {
  if (!_rulesAtLoad && !_linting) return false;
  // The rules that check scene names against the build order need it; its own errors are
  // reported by whoever reads it (the lint, the application's start).
  DataErrors reportedElsewhere;
  LintRules::SetBuildOrder(BuildOrder(reportedElsewhere));
  const std::size_t before = errors.size();
  LintRules::Run(made, isScene, errors);
  return errors.size() > before;
}

const std::vector<std::string>& LevelData::SceneNames() {
  DataErrors errors;
  const auto& order = BuildOrder(errors);
  if (!_buildOrderLogged) {
    _buildOrderLogged = true;
    for (const DataError& error : _buildOrderErrors) Log::Error(error.Format());
  }
  return order;
}

const Template* LevelData::SceneTemplate(std::string_view name, std::vector<std::string>& errors) {
  DataErrors found;
  const Template* scene = FindScene(name, found);
  for (const DataError& error : found) errors.push_back(error.Format());
  if (!scene && found.empty())
    errors.push_back("scenes/" + std::string(name) + ".json: has errors (reported when it was first read)");
  return scene;
}

DataErrors LevelData::LintAll() {
  DataErrors errors;
  _linting = true;
  BuildOrder(errors);
  // Each file is checked by the rules as it is read, so a template's findings are reported once,
  // on the template, and a scene that places it says it has errors.
  for (const std::string& file : _catalog.List("templates", ".json", errors)) {
    const std::string name =
        file.substr(std::string("templates/").size(), file.size() - std::string("templates/").size() - 5);
    FindTemplate(name, errors);
  }
  std::set<std::string> scenes;
  for (const std::string& file : _catalog.List("scenes", ".json", errors)) {
    scenes.insert(file.substr(std::string("scenes/").size(), file.size() - std::string("scenes/").size() - 5));
  }
  for (const std::string& name : scenes) FindScene(name, errors);
  LintRules::RunFileRules(_catalog, errors);
  _linting = false;
  return errors;
}

}  // namespace tw
