#include "game/enemies/route.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace tw::game {

void Route::Describe(TypeBuilder<Route>& type) { type.Field("_waypoints", &Route::_waypoints); }

void Route::OnStart() {
  if (_waypoints.size() < 2) Log::Error(TooFewWaypoints);
}

Vec3 Route::GetPosition(int index) const {
  if (index >= 0 && index < static_cast<int>(_waypoints.size())) {
    if (const Entity* waypoint = _waypoints[index].Get()) return waypoint->WorldPosition();
  }
  // The lint keeps routes whole; should a waypoint be missing, say which rather than guess.
  Log::Error("Route '" + GetEntity()->Path() + "': no waypoint " + std::to_string(index) + " (it has " +
             std::to_string(_waypoints.size()) + ", or that entity is gone); using the origin");
  return {};
}

bool Route::IsEnd(int index) const { return index >= static_cast<int>(_waypoints.size()); }

}  // namespace tw::game
