#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/entity_handle.h"
#include "engine/core/scene_system.h"
#include "engine/physics/trigger_world.h"

namespace tw {

class Scene;
class TriggerArea;

// The scene's trigger contacts. In the Contacts phase (after ticks and routines have moved things)
// it brings every area up to its entity's transform, finds what started or stopped overlapping and
// tells the behaviours of both entities: for each change in the world's order, first the entity
// of the older area, then the other.
class TriggerSystem final : public SceneSystem {
 public:
  explicit TriggerSystem(Scene& scene) : _scene(scene) {}

  void RunPhase(TickPhase phase) override;

  // Every area whose shape contains the point, in the order the areas were switched on.
  // Shapes are as of the last Contacts phase, or as switched on since.
  std::vector<TriggerArea*> OverlapPoint(Vec2 point) const;

  void Register(TriggerArea& area);
  void Unregister(TriggerArea& area);
  std::size_t AreaCount() const { return _world.AreaCount(); }

 private:
  struct Record {
    EntityHandle entity;
    std::uint32_t index = 0;  // of the area behaviour on its entity
    TriggerArea* area = nullptr;
  };

  void Synchronise();
  void Deliver(const TriggerEvent& event);

  Scene& _scene;
  TriggerWorld _world;
  std::unordered_map<AreaId, Record> _records;
  std::vector<AreaId> _live;      // switched on, in order
  std::vector<AreaId> _released;  // switched off; forgotten after the next step's reports
};

// The point-overlap query as behaviours call it.
std::vector<TriggerArea*> OverlapPoint(Scene& scene, Vec2 point);

}  // namespace tw
