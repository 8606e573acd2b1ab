#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"

namespace tw::game {

// A path of waypoints from a spawn point to the end, past the base. Positions are read from the
// waypoint entities at each query, so a waypoint that moves moves that point of the route.
class Route final : public Behaviour {
  TW_BEHAVIOUR(Route)

 public:
  static constexpr const char* TooFewWaypoints = "All Routes need at least two points, the spawn and the end.";

  static void Describe(TypeBuilder<Route>& type);

  // World position of waypoint `index` (0 to the number of waypoints minus 1).
  Vec3 GetPosition(int index) const;
  // True once `index` lies past the last waypoint.
  bool IsEnd(int index) const;

  const std::vector<EntityHandle>& Waypoints() const { return _waypoints; }

 protected:
  void OnStart() override;

 private:
  std::vector<EntityHandle> _waypoints;
};

}  // namespace tw::game
