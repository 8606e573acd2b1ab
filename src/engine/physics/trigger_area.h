#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/physics/area_shape.h"
#include "engine/physics/trigger_world.h"

namespace tw {

// A trigger area on an entity: reports other areas that start or stop overlapping it to the
// behaviours of both entities, and is found by the point query. Switched on and off with the
// behaviour's enabled flag (and with its entity's active flag).
class TriggerArea : public Behaviour {
 public:
  // The shape in world space, from the entity's transform.
  virtual AreaShape WorldShape() const = 0;
  // Areas that name the same group never report each other (the level data's "_group": "fish"
  // on every fish); empty is no group. Taken up when the area is switched on.
  const std::string& Group() const { return _group; }

  // The number a group name stands for in AreaShape::group: 0 for none, the same for the same name.
  static std::uint32_t GroupNumber(const std::string& name);
  static void Reset();

 protected:
  void OnEnable() override;
  void OnDisable() override;

  Vec2 _offset;
  std::string _group;
  std::uint32_t _groupNumber = 0;

 private:
  friend class TriggerSystem;
  AreaId _areaId = 0;
};

class CircleTrigger final : public TriggerArea {
  TW_BEHAVIOUR(CircleTrigger)

 public:
  static void Describe(TypeBuilder<CircleTrigger>& type);
  AreaShape WorldShape() const override;
  float Radius() const { return _radius; }
  void SetRadius(float radius) { _radius = radius; }

 private:
  float _radius = 0.5f;
};

class BoxTrigger final : public TriggerArea {
  TW_BEHAVIOUR(BoxTrigger)

 public:
  static void Describe(TypeBuilder<BoxTrigger>& type);
  AreaShape WorldShape() const override;
  Vec2 Size() const { return _size; }
  void SetSize(Vec2 size) { _size = size; }

 private:
  Vec2 _size{1, 1};
};

}  // namespace tw
