/*
 * Turns live entities into ordered JSON, either a whole scene, one entity with its descendants, or
 * a single behaviour field. Values are read through each behaviour's type information and pass
 * through RoundFloats, so a field read alone matches the same field in a full dump.
 */
#include "engine/automation/scene_dump.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/type_info.h"

namespace tw {

using OrderedJson = nlohmann::ordered_json;

OrderedJson RoundFloats(const OrderedJson& value) {
  if (value.is_number_float()) {
    // For example, 0.1f widens to about 0.10000000149; times 1e6 that rounds to 100000, and
    // dividing gives 0.1.
    const double rounded = std::round(value.get<double>() * 1e6) / 1e6;
    return rounded == 0 ? 0.0 : rounded;  // no "-0.0"
  }
  if (value.is_array() || value.is_object()) {
    // Copying first keeps the keys and their order; only the elements are then replaced, at every
    // depth.
    OrderedJson copy = value;
    for (auto& element : copy) element = RoundFloats(element);
    return copy;
  }
  return value;
}

namespace {

OrderedJson Behaviours(const Entity& entity) {
  OrderedJson behaviours = OrderedJson::object();
  for (const auto& behaviour : entity.Behaviours()) {
    OrderedJson fields = OrderedJson::object();
    // Written only when off, so a behaviour without this key is enabled.
    if (!behaviour->Enabled()) fields["enabled"] = false;
    for (const FieldInfo& field : behaviour->Type().Fields()) fields[field.name] = OrderedJson(field.dump(*behaviour));
    // Label() tells apart behaviours of one type; with the bare type name the second would
    // overwrite the first.
    behaviours[behaviour->Label()] = RoundFloats(fields);
  }
  return behaviours;
}

void DumpEntity(const Entity& entity, OrderedJson& out) {
  const Vec3 p = entity.WorldPosition();
  OrderedJson line;
  line["path"] = entity.Path();
  line["tag"] = entity.Tag();
  line["active"] = entity.ActiveSelf();
  line["activeInHierarchy"] = entity.ActiveInHierarchy();
  line["position"] = RoundFloats(OrderedJson::array({p.x, p.y, p.z}));
  line["behaviours"] = Behaviours(entity);
  // The parent is pushed before the recursion, so it precedes its children in the flat list.
  out.push_back(std::move(line));
  for (const Entity* child : entity.Children()) DumpEntity(*child, out);
}

}  // namespace

OrderedJson DumpScene(const Scene& scene, const Entity* only) {
  OrderedJson dump;
  dump["scene"] = scene.Name();
  dump["timeScale"] = RoundFloats(OrderedJson(Time::Scale()));
  OrderedJson entities = OrderedJson::array();
  if (only) {
    DumpEntity(*only, entities);
  } else {
    for (const Entity* root : scene.Roots()) DumpEntity(*root, entities);
  }
  dump["entities"] = std::move(entities);
  return dump;
}

OrderedJson DumpField(const Entity& entity, const std::string& behaviourType, const std::string& field, std::string& error) {
  for (const auto& behaviour : entity.Behaviours()) {
    const TypeInfo& type = behaviour->Type();
    // This compares the bare type name, so with several behaviours of one type the first one
    // answers.
    if (type.Name() != behaviourType) continue;
    // Handled ahead of the field lookup, and answers true as well, where the dump would leave the
    // key out.
    if (field == "enabled") return behaviour->Enabled();
    const FieldInfo* info = type.FindField(field);
    if (!info) {
      // The error text is set only on failure, which lets a caller tell a failed lookup from a
      // field whose value is null.
      error = behaviourType + " has no field '" + field + "'";
      return nullptr;
    }
    return RoundFloats(OrderedJson(info->dump(*behaviour)));
  }
  error = "'" + entity.Path() + "' has no " + behaviourType;
  return nullptr;
}

}  // namespace tw
