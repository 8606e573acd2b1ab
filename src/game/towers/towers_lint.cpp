#include "game/towers/towers_lint.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/lint_context.h"
#include "engine/physics/trigger_area.h"
#include "engine/render/sprite_renderer.h"
#include "game/enemies/destroy_boundary.h"
#include "game/towers/projectile.h"
#include "game/towers/tower.h"

namespace tw::game {

namespace {

// The tag the destroy boundary removes a missed harpoon by.
constexpr const char* ProjectileTag = DestroyBoundary::ProjectileTag;

void LintTower(const LintContext& lint, const Tower& tower) {
  const Entity& entity = *tower.GetEntity();
  if (!entity.GetBehaviour<CircleTrigger>()) {
    lint.Error(tower, "", "the tower's entity must carry a CircleTrigger, its range, or it sees no fish and the upgrade has no range to widen");
  }
  if (!entity.GetBehaviour<SpriteRenderer>()) {
    lint.Error(tower, "", "the tower's entity must carry a SpriteRenderer, the tower's picture that the upgrade swaps");
  }
  const std::size_t children = entity.Children().size();
  if (children < 2) {
    lint.Error(tower, "",
               "expected the cannon as child 0 and the range display as child 1, got " + std::to_string(children) +
                   (children == 1 ? " child" : " children"));
  }
  const Entity* icon = entity.FindChild(Tower::TouchIconName);
  if (!icon) {
    lint.Error(tower, "", std::string("expected a child named \"") + Tower::TouchIconName + "\" with a SpriteRenderer, whose picture the upgrade swaps");
  } else if (!icon->GetBehaviour<SpriteRenderer>()) {
    lint.Error(tower, "", std::string("the child \"") + Tower::TouchIconName + "\" must carry a SpriteRenderer, whose picture the upgrade swaps");
  }
  lint.RequireSet(tower, "rangeRenderer");

  if (!lint.RequireSet(tower, "projectile")) return;
  const Template* harpoon = tower.ProjectileTemplate().Get();
  if (!harpoon) return;
  if (!harpoon->Root()) {
    lint.Error(tower, "projectile", "template '" + harpoon->Name() + "' did not load");
  } else if (!harpoon->Root()->GetBehaviour<Projectile>()) {
    lint.Error(tower, "projectile", "template '" + harpoon->Name() + "' has no Projectile on its root: the tower could not aim it");
  }
}

void LintProjectile(const LintContext& lint, const Projectile& projectile) {
  const Entity& entity = *projectile.GetEntity();
  if (!entity.CompareTag(ProjectileTag)) {
    lint.Error(projectile, "",
               std::string("the harpoon's entity must be tagged \"") + ProjectileTag + "\" (it is \"" + entity.Tag() +
                   "\"), or a harpoon that misses is never removed");
  }
  if (!entity.GetBehaviour<TriggerArea>()) {
    lint.Error(projectile, "", "the harpoon's entity must carry a trigger area (CircleTrigger or BoxTrigger) to hit a fish");
  }
}

}  // namespace

void LintTowers(const Template& prototype, bool isScene, DataErrors& errors) {
  if (!prototype.Root()) return;
  const LintContext lint(prototype, isScene, errors);
  lint.ForEachEntity([&](Entity& entity) {
    for (const Tower* tower : entity.GetBehaviours<Tower>()) LintTower(lint, *tower);
    for (const Projectile* projectile : entity.GetBehaviours<Projectile>()) LintProjectile(lint, *projectile);
  });
}

}  // namespace tw::game
