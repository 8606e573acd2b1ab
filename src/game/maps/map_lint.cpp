/*
 * Checks that the scenes in the data folders still agree with the maps they are made from.
 * LintLevelMaps picks each map whose own scene is in use, builds the scene afresh with
 * BuildSceneFromMap and passes its entities and those on disk to a SceneComparer. The comparer
 * pairs entities by name and walks down through their fields, behaviours, overrides and children.
 * Differences become entries in the shared error list, placed at a value in the scene on disk, and
 * the walk goes on after each, so one run reports them together.
 */
#include "game/maps/map_lint.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/data/data_catalog.h"
#include "engine/data/json_file.h"
#include "game/maps/level_map.h"

namespace tw::game {

namespace {

using Json = nlohmann::json;

// Cuts long values so that a message stays readable: 57 characters plus "..." makes 60. A null
// pointer stands for a value that one side lacks.
std::string Shown(const Json* value) {
  if (!value) return "nothing";
  std::string text = value->dump();
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

// The pointer refers into the object itself, so it is valid only while that JSON lives unchanged.
// A value that is not an object gives null, the same as a missing key.
const Json* Member(const Json& object, const std::string& key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// An entity without a name goes by the last part of its template: "towers/laser" gives "laser".
// With no slash, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole text.
std::string EntityName(const Json& entity) {
  if (const Json* name = Member(entity, "name"); name && name->is_string()) return name->get<std::string>();
  if (const Json* name = Member(entity, "template"); name && name->is_string()) {
    const std::string text = name->get<std::string>();
    return text.substr(text.rfind('/') + 1);
  }
  return "?";
}

std::string Join(const std::string& path, const std::string& name) {
  return path.empty() ? name : name.empty() ? path : path + "/" + name;
}

// Keeps references to the scene file and the error list, so both must outlive it. Entities and
// Entity call each other, one level of children at a time.
class SceneComparer {
 public:
  SceneComparer(const JsonFile& scene, std::string map, DataErrors& errors)
      : _scene(scene), _map(std::move(map)), _errors(errors) {}

  void Entities(const Json& made, const Json& have, const std::string& path, const Json& haveOwner);

 private:
  // A null made or have means that side lacks the value. The at argument is a value of the scene
  // on disk: the differing one, or the nearest one around it when it is absent.
  void Differs(const Json& at, const std::string& entity, const std::string& behaviour, const std::string& field,
               const Json* made, const Json* have) {
    DataError error =
        _scene.ErrorAt(at, "does not match the map " + _map + ": the map makes " + Shown(made) + ", the scene has " +
                               Shown(have) + " (change the map and run tidewatch_map, not the scene)");
    error.entityPath = entity;
    error.behaviour = behaviour;
    error.field = field;
    _errors.push_back(std::move(error));
  }
  void Entity(const Json& made, const Json& have, const std::string& path);
  void Fields(const Json& made, const Json& have, const Json& at, const std::string& entity, const std::string& behaviour);

  const JsonFile& _scene;
  std::string _map;
  DataErrors& _errors;
};

void SceneComparer::Fields(const Json& made, const Json& have, const Json& at, const std::string& entity,
                           const std::string& behaviour) {
  // The union of both sides' keys catches fields that only the scene has as well as those it
  // lacks; the set also gives the errors a fixed order by key.
  std::set<std::string> keys;
  for (const auto& [key, unused] : made.items()) keys.insert(key);
  if (have.is_object()) {
    for (const auto& [key, unused] : have.items()) keys.insert(key);
  }
  for (const std::string& key : keys) {
    // Entity has already matched the type, or it is the key of the override.
    if (key == "type") continue;
    const Json* m = Member(made, key);
    const Json* h = Member(have, key);
    if (m && h && *m == *h) continue;
    if (!m && !h) continue;
    Differs(h ? *h : at, entity, behaviour, key, m, h);
  }
}

void SceneComparer::Entity(const Json& made, const Json& have, const std::string& path) {
  // The name is not in this list because Entities has already paired the two by it.
  for (const char* key : {"template", "tag", "active", "position", "rotation", "scale"}) {
    const Json* m = Member(made, key);
    const Json* h = Member(have, key);
    if ((m && h && *m == *h) || (!m && !h)) continue;
    Differs(h ? *h : have, path, "", key, m, h);
  }
  const Json empty = Json::array();
  const Json* madeBehaviours = Member(made, "behaviours");
  const Json* haveBehaviours = Member(have, "behaviours");
  const Json& mb = madeBehaviours ? *madeBehaviours : empty;
  const Json& hb = haveBehaviours && haveBehaviours->is_array() ? *haveBehaviours : empty;
  std::map<std::string, int> seen;
  // Behaviours are paired by position, so their order counts. Running to the longer list reports
  // the surplus on either side.
  for (std::size_t i = 0; i < std::max(mb.size(), hb.size()); ++i) {
    const Json* m = i < mb.size() ? &mb[i] : nullptr;
    const Json* h = i < hb.size() ? &hb[i] : nullptr;
    const Json* mt = m ? Member(*m, "type") : nullptr;
    const Json* ht = h ? Member(*h, "type") : nullptr;
    // Fields of two different types have nothing to compare, so only the types are reported. One
    // behaviour inserted at the front can therefore give an error at each later position.
    if (!m || !h || !mt || !ht || *mt != *ht) {
      Differs(h ? *h : have, path, "", "behaviours[" + std::to_string(i) + "]", mt, ht);
      continue;
    }
    const std::string type = mt->get<std::string>();
    // Tells repeated behaviours of one type apart: the first "Spawn" is reported as "Spawn", the
    // second as "Spawn#2".
    const int count = ++seen[type];
    Fields(*m, *h, *h, path, count == 1 ? type : type + "#" + std::to_string(count));
  }
  const Json emptyObject = Json::object();
  const Json* madeOverrides = Member(made, "overrides");
  const Json* haveOverrides = Member(have, "overrides");
  const Json& mo = madeOverrides ? *madeOverrides : emptyObject;
  const Json& ho = haveOverrides && haveOverrides->is_object() ? *haveOverrides : emptyObject;
  std::set<std::string> inside;
  for (const auto& [key, unused] : mo.items()) inside.insert(key);
  for (const auto& [key, unused] : ho.items()) inside.insert(key);
  // Overrides nest as path, then behaviour type, then fields. An empty path means the entity
  // itself, since Join then returns its path unchanged.
  for (const std::string& where : inside) {
    const Json* m = Member(mo, where);
    const Json* h = Member(ho, where);
    std::set<std::string> types;
    if (m && m->is_object()) {
      for (const auto& [key, unused] : m->items()) types.insert(key);
    }
    if (h && h->is_object()) {
      for (const auto& [key, unused] : h->items()) types.insert(key);
    }
    for (const std::string& type : types) {
      const Json* mf = m ? Member(*m, type) : nullptr;
      const Json* hf = h ? Member(*h, type) : nullptr;
      // A side without this type counts as an empty object, so each field of the other side is
      // reported by itself, and a type with no fields on either side gives no error.
      Fields(mf ? *mf : emptyObject, hf ? *hf : emptyObject, hf ? *hf : h ? *h : have, Join(path, where), type);
    }
  }
  const Json* madeChildren = Member(made, "children");
  const Json* haveChildren = Member(have, "children");
  Entities(madeChildren ? *madeChildren : empty, haveChildren && haveChildren->is_array() ? *haveChildren : empty, path,
           have);
}

void SceneComparer::Entities(const Json& made, const Json& have, const std::string& path, const Json& haveOwner) {
  std::map<std::string, const Json*> haveByName;
  std::vector<std::string> haveOrder;
  for (const Json& entity : have) {
    // emplace keeps the first entity of a name. A repeated name still enters haveOrder, so a scene
    // with a, a against a map with a fails the order check below.
    haveByName.emplace(EntityName(entity), &entity);
    haveOrder.push_back(EntityName(entity));
  }
  std::set<std::string> madeNames;
  std::vector<std::string> madeOrder;
  for (const Json& entity : made) {
    const std::string name = EntityName(entity);
    madeNames.insert(name);
    madeOrder.push_back(name);
    const auto found = haveByName.find(name);
    if (found == haveByName.end()) {
      // The missing entity has no place in the scene, so the error points at its owner.
      Differs(haveOwner, Join(path, name), "", "", &entity, nullptr);
      continue;
    }
    Entity(entity, *found->second, Join(path, name));
  }
  for (const Json& entity : have) {
    if (!madeNames.contains(EntityName(entity))) {
      DataError error = _scene.ErrorAt(
          entity, "the map " + _map + " makes no such entity (change the map and run tidewatch_map, not the scene)");
      error.entityPath = Join(path, EntityName(entity));
      _errors.push_back(std::move(error));
    }
  }
  // Only names found on both sides are put in order, so a missing or extra entity is not reported
  // again here. With a, b, c made and c, a in the scene, a, c is compared with c, a.
  std::erase_if(haveOrder, [&](const std::string& name) { return !madeNames.contains(name); });
  std::erase_if(madeOrder, [&](const std::string& name) { return !haveByName.contains(name); });
  if (haveOrder != madeOrder) {
    DataError error = _scene.ErrorAt(haveOwner, "the entities stand in another order than the map " + _map + " makes them");
    error.entityPath = path;
    error.field = "children";
    _errors.push_back(std::move(error));
  }
}

}  // namespace

void LintLevelMaps(const DataCatalog& catalog, DataErrors& errors) {
  for (const std::filesystem::path& root : catalog.Roots()) {
    std::error_code ec;
    const std::filesystem::path folder = root / "maps";
    if (!std::filesystem::is_directory(folder, ec)) continue;
    std::vector<std::filesystem::path> maps;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (entry.path().extension() == ".tmj") maps.push_back(entry.path());
    }
    // Directory iteration has no set order; sorting keeps the errors in the same order from run to
    // run.
    std::sort(maps.begin(), maps.end());
    for (const std::filesystem::path& map : maps) {
      const std::string name = map.stem().string();
      // A later folder's map or scene of the same name is that folder's own.
      if (catalog.Find("maps/" + name + ".tmj") != map) continue;
      const std::filesystem::path scene = root / "scenes" / (name + ".json");
      const auto winner = catalog.Find("scenes/" + name + ".json");
      // Another folder's scene is the one in use, so this map is not held against it.
      if (winner && *winner != scene) continue;
      if (!winner) {
        errors.push_back(DataError{
            map.string(), "", "", "",
            "the level has no scene scenes/" + name + ".json beside its map; make it with tidewatch_map " + map.string()});
        continue;
      }
      LevelMapOutput made = BuildSceneFromMap(map);
      if (!made.scene) {
        for (DataError& error : made.errors) errors.push_back(std::move(error));
        continue;
      }
      DataError readError;
      const std::optional<JsonFile> file = JsonFile::Read(scene, readError);
      if (!file || !file->Root().is_object() || !file->Root().contains("entities")) continue;  // the loader says why
      // The comparer takes plain json, not ordered_json, hence the trip through text. Key order is
      // lost, which the comparison ignores; arrays keep theirs.
      const Json madeScene = Json::parse(made.scene->dump());
      // Only the entities are compared; the scene's other roots are not.
      SceneComparer(*file, map.string(), errors).Entities(madeScene["entities"], file->Root()["entities"], "", file->Root());
    }
  }
}

}  // namespace tw::game
