#include "engine/physics/trigger_system.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/physics/trigger_area.h"

namespace tw {

void TriggerSystem::Register(TriggerArea& area) {
  if (area._areaId != 0) return;
  area._areaId = _world.Add(area.WorldShape(), 0);
  _records[area._areaId] = Record{area.GetEntity()->Handle(), area.IndexOnEntity(), &area};
  _live.push_back(area._areaId);
}

void TriggerSystem::Unregister(TriggerArea& area) {
  if (area._areaId == 0) return;
  _world.Remove(area._areaId);
  std::erase(_live, area._areaId);
  // Its record stays until the left reports of the next step have gone out. The behaviour's
  // memory may be gone by then, so the record forgets it now.
  _records[area._areaId].area = nullptr;
  _released.push_back(area._areaId);
  area._areaId = 0;
}

void TriggerSystem::Synchronise() {
  for (AreaId id : _live) {
    const Record& record = _records[id];
    if (record.area) _world.Move(id, record.area->WorldShape());
  }
}

void TriggerSystem::Deliver(const TriggerEvent& event) {
  const Record& first = _records[event.first];
  const Record& second = _records[event.second];
  const TriggerContact toFirst{first.entity, second.entity, first.index, second.index};
  const TriggerContact toSecond{second.entity, first.entity, second.index, first.index};
  if (Entity* a = first.entity.Get()) _scene.DeliverContact(*a, toFirst, event.entered);
  if (Entity* b = second.entity.Get()) _scene.DeliverContact(*b, toSecond, event.entered);
}

void TriggerSystem::RunPhase(TickPhase phase) {
  if (phase != TickPhase::Contacts) return;
  Synchronise();
  // Copy: a handler may switch areas on or off, which the world takes up at the next step.
  const std::vector<TriggerEvent> events = _world.Step();
  std::vector<AreaId> released;
  released.swap(_released);
  for (const TriggerEvent& event : events) Deliver(event);
  for (AreaId id : released) _records.erase(id);
}

std::vector<TriggerArea*> TriggerSystem::OverlapPoint(Vec2 point) const {
  std::vector<TriggerArea*> found;
  for (AreaId id : _world.QueryPoint(point)) {
    auto it = _records.find(id);
    if (it != _records.end() && it->second.area) found.push_back(it->second.area);
  }
  return found;
}

std::vector<TriggerArea*> OverlapPoint(Scene& scene, Vec2 point) {
  return scene.System<TriggerSystem>().OverlapPoint(point);
}

}  // namespace tw
