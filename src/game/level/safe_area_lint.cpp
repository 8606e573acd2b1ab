/*
 * Reports tiles and route waypoints that lie outside the camera's box. One walk over the entities
 * finds the camera and a second tests against the box built from it, so the camera may stand
 * anywhere in the scene. Tiles are tested with their full extent, waypoints as bare points.
 */
#include "game/level/safe_area_lint.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/lint_context.h"
#include "engine/render/camera.h"
#include "game/enemies/route.h"
#include "game/grid/grid.h"

namespace tw::game {

namespace {
struct Box {
  float left, right, bottom, top;
  // Expects x0 <= x1 and y0 <= y1; a point is passed as a range of zero width.
  bool Holds(float x0, float x1, float y0, float y1) const {
    // A hair of slack: tiles laid on whole units meet the box's edge exactly.
    constexpr float slack = 1e-3f;
    return x0 >= left - slack && x1 <= right + slack && y0 >= bottom - slack && y1 <= top + slack;
  }
};

std::string Number(float value) {
  char text[32];
  // %g drops trailing zeros, so a message reads 8.5 and not 8.500000.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string Shown(const Box& box) {
  return "x from " + Number(box.left) + " to " + Number(box.right) + ", y from " + Number(box.bottom) + " to " +
         Number(box.top);
}

std::string Shown(Vec3 p) { return "(" + Number(p.x) + ", " + Number(p.y) + ")"; }
}  // namespace

void LintSafeArea(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!isScene || !prototype.Root()) return;
  const LintContext lint(prototype, isScene, errors);
  const Camera* camera = nullptr;
  lint.ForEachEntity([&](Entity& entity) {
    if (!camera) camera = entity.GetBehaviour<Camera>();
  });
  // Without a camera there is no box to measure against, so the rule stays silent.
  if (!camera) return;
  const Vec3 centre = camera->GetEntity()->WorldPosition();
  const float halfHeight = camera->HalfHeight(), halfWidth = camera->HalfWidth();
  const Box box{centre.x - halfWidth, centre.x + halfWidth, centre.y - halfHeight, centre.y + halfHeight};
  const std::string where = "the part of the level every screen shape shows (" + Shown(box) + ")";

  lint.ForEachEntity([&](Entity& entity) {
    if (const Grid* tile = entity.GetBehaviour<Grid>()) {
      const Vec3 at = entity.WorldPosition();
      const Vec3 scale = entity.WorldScale();
      // A tile is taken as one unit wide at scale 1: at x = 8 it covers 7.5 to 8.5. The absolute
      // value keeps the range in order when a negative scale mirrors the tile.
      const float halfX = std::fabs(scale.x) / 2, halfY = std::fabs(scale.y) / 2;
      if (!box.Holds(at.x - halfX, at.x + halfX, at.y - halfY, at.y + halfY)) {
        lint.Error(*tile, "position",
                   "the tile at " + Shown(at) + " reaches outside " + where +
                       ": on some phones it would be cut off; expected it inside");
      }
    }
    for (const Route* route : entity.GetBehaviours<Route>()) {
      const auto& waypoints = route->Waypoints();
      // Five waypoints check elements 1 to 3, two or fewer check none. Writing i + 1 < size
      // instead of i < size - 1 keeps an empty list from wrapping the unsigned size.
      for (std::size_t i = 1; i + 1 < waypoints.size(); ++i) {
        const Entity* waypoint = waypoints[i].Get();
        if (!waypoint) continue;  // the route's own rule names it
        const Vec3 at = waypoint->WorldPosition();
        if (box.Holds(at.x, at.x, at.y, at.y)) continue;
        lint.Error(*route, "_waypoints",
                   "element " + std::to_string(i) + " ('" + lint.PathOf(*waypoint) + "') at " + Shown(at) +
                       " lies outside " + where + ": only the spawn (the first) and the last, past the base, may");
      }
    }
  });
}

}  // namespace tw::game
