/*
 * Checks routes, enemies, waves and wave counters in loaded level data and reports what it finds
 * through the lint context, against the behaviour and field concerned. LintRoutes gathers the
 * routes and bases of a template, then follows the legs between waypoints geometrically to see
 * whether one enters a base's trigger area. LintWaves visits the entities once and checks what
 * each carries. EnemyOf resolves a template to its Enemy for both the wave and the counter rules,
 * so a broken entry is described in the same words wherever it is reported.
 */
#include "game/enemies/enemies_lint.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/lint_context.h"
#include "engine/physics/area_shape.h"
#include "engine/physics/trigger_area.h"
#include "game/enemies/enemy.h"
#include "game/enemies/fish_goal.h"
#include "game/enemies/route.h"
#include "game/enemies/wave.h"
#include "game/enemies/wave_counter.h"

namespace tw::game {

namespace {

// Steps at or below this count as no movement. The circle test compares a squared length with it,
// the box test a distance along one axis.
constexpr float Parallel = 1e-12f;
constexpr float BeforeTheEnd = 1 - 1e-6f;  // along the last leg: reached strictly before its end

std::string Shown(Vec3 p) {
  std::ostringstream text;
  text << "(" << p.x << ", " << p.y << ")";
  return text.str();
}

using Linter = const LintContext;

// The first point of the leg from a to b that lies in the shape (edge included), as a fraction of
// the leg; none when the leg misses it.
std::optional<float> EntryAlong(Vec2 a, Vec2 b, const AreaShape& shape) {
  // A degenerate shape can't be entered, so no leg reaches it.
  if (IsDegenerate(shape)) return std::nullopt;
  if (shape.kind == AreaShape::Kind::Circle) {
    const Vec2 from = a - shape.center, d = b - a;
    const float c = from.x * from.x + from.y * from.y - shape.radius * shape.radius;
    // c is the squared distance from the centre less the squared radius, so zero or less means the
    // leg starts inside or on the edge.
    if (c <= 0) return 0.0f;
    // The crossings solve qa*t² + qb*t + c = 0. From (0, 0) to (10, 0) with centre (6, 0) and
    // radius 2: qa is 100, qb -120, c 32, disc 1600, and t is (120 - 40) / 200 = 0.4, the point
    // (4, 0).
    const float qa = d.x * d.x + d.y * d.y, qb = 2 * (from.x * d.x + from.y * d.y);
    const float disc = qb * qb - 4 * qa * c;
    // A leg without length that starts outside stays outside, and it would make the division below
    // fail; a negative disc means that even the endless line misses the circle.
    if (qa <= Parallel || disc < 0) return std::nullopt;
    // The smaller root is the entry. As the start is outside, both roots have the same sign, so a
    // negative one puts the whole circle behind the leg.
    const float t = (-qb - std::sqrt(disc)) / (2 * qa);
    if (t < 0 || t > 1) return std::nullopt;
    return t;
  }
  // A box: clip the leg, in the box's own axes, against each pair of sides.
  const float angle = -shape.rotationDegrees * DegreesToRadians;
  // The angle is negated to turn points back into axes where the box stands upright.
  const float cs = std::cos(angle), sn = std::sin(angle);
  auto local = [&](Vec2 p) {
    const Vec2 q = p - shape.center;
    return Vec2{q.x * cs - q.y * sn, q.x * sn + q.y * cs};
  };
  const Vec2 p = local(a), d = local(b) - p;
  // The part of the leg still inside, at first all of it. A leg that starts within the box
  // therefore keeps enter at 0.
  float enter = 0, leave = 1;
  const float start[2] = {p.x, p.y}, step[2] = {d.x, d.y}, half[2] = {shape.halfExtents.x, shape.halfExtents.y};
  for (int axis = 0; axis < 2; ++axis) {
    // Moving along this pair of sides, the leg never crosses them: it is between them throughout
    // or not at all, and dividing by the step would be meaningless.
    if (std::fabs(step[axis]) <= Parallel) {
      if (std::fabs(start[axis]) > half[axis]) return std::nullopt;
      continue;
    }
    // A start of -5, step of 10 and half extent of 1 give 0.4 and 0.6. The same leg walked
    // backwards gives 0.6 and 0.4, hence the swap.
    float t1 = (-half[axis] - start[axis]) / step[axis], t2 = (half[axis] - start[axis]) / step[axis];
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
    // The leg leaves one pair of sides before it enters the other, or the box lies wholly before
    // or beyond it.
    if (enter > leave) return std::nullopt;
  }
  return enter;
}

bool ReachesBefore(const std::vector<Vec3>& points, const AreaShape& shape) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const std::optional<float> t = EntryAlong(points[i].XY(), points[i + 1].XY(), shape);
    // On every leg but the last, touching the shape at the very end counts, since the fish goes on
    // from there. On the last leg the entry must come before the final waypoint.
    if (t && (i + 2 < points.size() || *t < BeforeTheEnd)) return true;
  }
  return false;
}

// `bases`: the entities whose trigger area a fish hurts (the Base, a FishGoal).
void LintRoute(Linter& lint, const Route& route, const std::vector<const Entity*>& bases) {
  const std::vector<EntityHandle>& waypoints = route.Waypoints();
  // Too short a route is reported without returning, so that a null among its waypoints is still
  // found below.
  if (waypoints.size() < 2) {
    lint.Error(route, "_waypoints",
               "expected at least two waypoints, the spawn and the end, got " + std::to_string(waypoints.size()));
  }
  std::vector<Vec3> points;
  for (std::size_t i = 0; i < waypoints.size(); ++i) {
    const Entity* waypoint = waypoints[i].Get();
    if (!waypoint) {
      lint.Error(route, "_waypoints", "element " + std::to_string(i) + ": expected a waypoint entity, got null");
      // Without this point the legs can't be built. Stopping here also keeps `points` and
      // `waypoints` in step, which the comparison with the previous element relies on.
      return;
    }
    points.push_back(waypoint->WorldPosition());
    if (i > 0 && points[i] == points[i - 1]) {
      lint.Error(route, "_waypoints",
                 "elements " + std::to_string(i - 1) + " and " + std::to_string(i) + " ('" +
                     lint.PathOf(*waypoints[i - 1].Get()) + "' and '" + lint.PathOf(*waypoint) +
                     "') stand at the same place " + Shown(points[i]) + ": a fish there has no way to go");
    }
  }
  // Only a scene is judged against its bases, and at least one leg is needed.
  if (!lint.IsScene() || points.size() < 2) return;

  if (bases.empty()) {
    lint.Error(route, "_waypoints", "the scene has no Base with a trigger area for this route's fish to reach");
    return;
  }
  for (const Entity* base : bases) {
    for (const TriggerArea* area : base->GetBehaviours<TriggerArea>()) {
      // One area of one base is enough.
      if (ReachesBefore(points, area->WorldShape())) return;
    }
  }
  lint.Error(route, "_waypoints",
             "the route never passes through the trigger area of the Base '" + lint.PathOf(*bases.front()) +
                 "' before its last waypoint: its fish would leave by the end without being counted, and the level could "
                 "not end");
}

// The Enemy on a wave's entry, or why there is none.
const Enemy* EnemyOf(const TemplateRef& entry, std::string& problem) {
  const Template* source = entry.Get();
  // The comma expression stores the reason and returns null in one statement. `problem` is left
  // untouched when an Enemy is found.
  if (!source) return problem = "expected an enemy template, got null", nullptr;
  const Entity* root = source->Root();
  if (!root) return problem = "template '" + source->Name() + "' did not load", nullptr;
  const Enemy* enemy = root->GetBehaviour<Enemy>();
  if (!enemy) problem = "template '" + source->Name() + "' has no Enemy on its root";
  return enemy;
}

void LintWave(Linter& lint, const Wave& wave) {
  const std::vector<TemplateRef>& enemies = wave.Enemies();
  if (enemies.empty()) {
    lint.Error(wave, "_enemies", "expected at least one enemy: a wave ends only when its enemies have");
  }
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    std::string problem;
    if (!EnemyOf(enemies[i], problem)) lint.Error(wave, "_enemies", "element " + std::to_string(i) + ": " + problem);
  }
}

// The tag and the trigger area are checked independently, so one enemy can earn both errors.
void LintEnemy(Linter& lint, const Enemy& enemy) {
  const Entity& entity = *enemy.GetEntity();
  if (!entity.CompareTag("Enemy")) {
    lint.Error(enemy, "",
               "the enemy's entity must be tagged \"Enemy\" (it is \"" + entity.Tag() + "\"), or no tower or hatch sees it");
  }
  if (!entity.GetBehaviour<TriggerArea>()) {
    lint.Error(enemy, "",
               "the enemy's entity must carry a trigger area (CircleTrigger or BoxTrigger) to pass the start marker and "
               "reach the base");
  }
}

void LintCounter(Linter& lint, const WaveCounter& counter) {
  // The counter takes its waves from its own entity only; the endless level composes its own.
  if (!counter.Endless() && counter.GetEntity()->GetBehaviours<Wave>().empty()) {
    lint.Error(counter, "",
               "a scripted WaveCounter needs Wave behaviours on its own entity, and this one has none: no fish would come "
               "and the "
               "level could never be passed (add the waves beside it, or set _endless)");
  }
  const std::vector<EntityHandle>& routes = counter.Routes();
  for (std::size_t i = 0; i < routes.size(); ++i) {
    const Entity* route = routes[i].Get();
    if (!route) {
      // A null entry still counts towards the size of `_routes`, so an enemy that points at it
      // passes the range checks below and the gap is reported only here.
      lint.Error(counter, "_routes", "element " + std::to_string(i) + ": expected a route entity, got null");
    } else if (!route->GetBehaviour<Route>()) {
      lint.Error(counter, "_routes", "element " + std::to_string(i) + ": '" + lint.PathOf(*route) + "' has no Route");
    }
  }
  // A scripted counter sends its Wave behaviours from the first; only the endless level composes
  // a wave for any number.
  const int first = counter.FirstWave();
  // A scripted counter with -1 gets this message alone; the range below matters only to an endless
  // one.
  if (!counter.Endless() && first != 0) {
    lint.Error(counter, "_firstWave",
               "only an endless WaveCounter begins at a later wave; a scripted one sends its Wave behaviours from the first "
               "(got " +
                   std::to_string(first) + ": leave _firstWave out, or set _endless)");
  } else if (first < 0 || first > WaveCounter::MostFirstWave) {
    lint.Error(counter, "_firstWave",
               "expected the index of the wave the endless level begins with, a whole number from 0 (the first, \"ENDLESS : "
               "1\") to " +
                   std::to_string(WaveCounter::MostFirstWave) + ", got " + std::to_string(first));
  }
  // Every endless wave uses kind 1; kinds 2 to 4 and the boss come within the first fifteen.
  if (counter.Endless()) {
    // In the order of the kinds, which count from 1: kind 5 is reported under `_boss`.
    static const char* const fields[] = {"_enemy1", "_enemy2", "_enemy3", "_enemy4", "_boss"};
    for (int kind = 1; kind <= 5; ++kind) {
      const char* field = fields[kind - 1];
      std::string problem;
      const Enemy* enemy = EnemyOf(counter.EndlessTemplate(kind), problem);
      if (!enemy) {
        lint.Error(counter, field, "the endless level composes its waves from all five templates: " + problem);
        continue;
      }
      const int index = enemy->UsesRoute();
      // With two routes, 0 and 1 are accepted and 2 is reported; with none, every index is.
      if (index < 0 || index >= static_cast<int>(routes.size())) {
        lint.Error(counter, field,
                   "template '" + counter.EndlessTemplate(kind)->Name() + "' (" + counter.EndlessTemplate(kind)->File() +
                       ") has Enemy._usesRoute " + std::to_string(index) + ", but the WaveCounter's _routes has " +
                       std::to_string(routes.size()) + (routes.size() == 1 ? " entry" : " entries"));
      }
    }
  }
  // Waves beside the counter are checked whether or not it is endless.
  for (const Wave* wave : counter.GetEntity()->GetBehaviours<Wave>()) {
    const std::vector<TemplateRef>& enemies = wave->Enemies();
    for (std::size_t i = 0; i < enemies.size(); ++i) {
      std::string problem;
      const Enemy* enemy = EnemyOf(enemies[i], problem);
      if (!enemy) continue;  // said by the wave's own rule
      const int index = enemy->UsesRoute();
      // The fault may be the template's as much as the wave's: name its file too.
      if (index < 0 || index >= static_cast<int>(routes.size())) {
        lint.Error(*wave, "_enemies",
                   "element " + std::to_string(i) + ": template '" + enemies[i]->Name() + "' (" + enemies[i]->File() +
                       ") has Enemy._usesRoute " + std::to_string(index) + ", but the WaveCounter's _routes has " +
                       std::to_string(routes.size()) + (routes.size() == 1 ? " entry" : " entries"));
      }
    }
  }
}

}  // namespace

void LintRoutes(const Template& prototype, bool isScene, DataErrors& errors) {
  // Without a root there are no entities to visit.
  if (!prototype.Root()) return;
  Linter lint(prototype, isScene, errors);
  std::vector<const Route*> routes;
  std::vector<const Entity*> bases;
  // Everything is collected before any route is judged, because a base may be visited after the
  // route that leads to it.
  lint.ForEachEntity([&](Entity& entity) {
    for (const Route* route : entity.GetBehaviours<Route>()) routes.push_back(route);
    if (entity.GetBehaviour<TriggerArea>() && entity.GetBehaviour<FishGoal>()) bases.push_back(&entity);
  });
  for (const Route* route : routes) LintRoute(lint, *route, bases);
}

void LintWaves(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  Linter lint(prototype, isScene, errors);
  // One pass is enough here: no rule needs a list gathered from other entities first.
  lint.ForEachEntity([&](Entity& entity) {
    for (const Enemy* enemy : entity.GetBehaviours<Enemy>()) LintEnemy(lint, *enemy);
    for (const Wave* wave : entity.GetBehaviours<Wave>()) LintWave(lint, *wave);
    // A counter inside a template gets its routes from the scene that places it.
    if (isScene) {
      for (const WaveCounter* counter : entity.GetBehaviours<WaveCounter>()) LintCounter(lint, *counter);
    }
  });
}

}  // namespace tw::game
