/*
 * Checks that entities carrying tower behaviours also have the parts, tags and animation names
 * those behaviours rely on, and reports what is missing as data errors. LintTowers walks a
 * template's entities and hands each behaviour it finds to the check for its type. The checks
 * share small helpers for the touch icon, the animator's parameters and the animation states.
 * Tags, icon, parameter and state names come from constants of the game classes, so a value
 * changed there changes the check with it. The checks only read the entities; their one output is
 * what they report through the lint context.
 */
#include "game/towers/towers_lint.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include <cmath>
#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/data/lint_context.h"
#include "engine/physics/trigger_area.h"
#include "engine/render/sprite_renderer.h"
#include "game/enemies/destroy_boundary.h"
#include "game/towers/hatch.h"
#include "game/towers/hatch_tower.h"
#include "game/towers/laser_piece.h"
#include "game/towers/paired_tower.h"
#include "game/towers/projectile.h"
#include "game/towers/tesla_tower.h"
#include "game/towers/tower.h"

namespace tw::game {

namespace {

// The tag the destroy boundary removes a missed harpoon by.
constexpr const char* ProjectileTag = DestroyBoundary::ProjectileTag;

// A child named "TouchIcon" with a SpriteRenderer, whose picture every upgrade swaps.
void RequireTouchIcon(const LintContext& lint, const Behaviour& tower, const char* iconName) {
  // A missing child and a child without a picture get separate messages, and the second test runs
  // only once the child is known to exist.
  const Entity* icon = tower.GetEntity()->FindChild(iconName);
  if (!icon) {
    lint.Error(
        tower, "",
        std::string("expected a child named \"") + iconName + "\" with a SpriteRenderer, whose picture the upgrade swaps");
  } else if (!icon->GetBehaviour<SpriteRenderer>()) {
    lint.Error(tower, "",
               std::string("the child \"") + iconName + "\" must carry a SpriteRenderer, whose picture the upgrade swaps");
  }
}

// An animation controller on the tower's entity whose set has each of these bool parameters.
void RequireAnimatorBools(const LintContext& lint, const Behaviour& tower, std::initializer_list<const char*> bools) {
  const Animator* animator = tower.GetEntity()->GetBehaviour<Animator>();
  if (!animator) {
    lint.Error(tower, "", "the tower's entity must carry an Animator, which shows its states and its upgrade");
    // Without an Animator there is no set to search, so this one error stands for the missing
    // parameters too.
    return;
  }
  const AnimationSet* set = animator->GetAnimationSet();
  if (!set) return;  // the Animator's own lint names a missing set
  // Each missing parameter gets its own error, so a paired tower whose set lacks both bools is
  // reported twice.
  for (const char* name : bools) {
    const bool found = std::any_of(set->parameters.begin(), set->parameters.end(), [&](const AnimationParameter& p) {
      // The kind counts as well as the name: a parameter of the right name but another kind is
      // treated as missing.
      return p.name == name && p.kind == ParameterKind::Bool;
    });
    if (!found) {
      lint.Error(tower, "",
                 "the Animator's set '" + set->id + "' must have a bool parameter \"" + name + "\", which the tower sets");
    }
  }
}

void LintHatchTower(const LintContext& lint, const HatchTower& tower) {
  RequireTouchIcon(lint, tower, HatchTower::TouchIconName);
  RequireAnimatorBools(lint, tower, {HatchTower::UpgradedParameter});
}

void LintHatch(const LintContext& lint, const Hatch& hatch) {
  const Entity& entity = *hatch.GetEntity();
  if (!entity.CompareTag(Hatch::HatchTag)) {
    lint.Error(hatch, "",
               std::string("the hatch's entity must be tagged \"") + Hatch::HatchTag + "\" (it is \"" + entity.Tag() +
                   "\"), or two hatches on one road never meet");
  }
  // Asking for TriggerArea rather than one shape accepts either trigger named in the message. This
  // test does not depend on the tag test above, so an entity failing both gets both errors.
  if (!entity.GetBehaviour<TriggerArea>()) {
    lint.Error(hatch, "", "the hatch's entity must carry a trigger area (CircleTrigger or BoxTrigger) to catch a fish");
  }
}

void LintPairedTower(const LintContext& lint, const PairedTower& tower) {
  RequireTouchIcon(lint, tower, PairedTower::TouchIconName);
  RequireAnimatorBools(lint, tower, {PairedTower::ShootingParameter, PairedTower::UpgradedParameter});
}

// An animation set field that is set and has the state a piece plays.
void RequireSetWithState(const LintContext& lint, const LaserPiece& piece, const char* field, const AnimationSet* set,
                         const char* state) {
  // The null test keeps the search below from dereferencing a missing set, whatever RequireSet
  // answers.
  if (!lint.RequireSet(piece, field) || !set) return;
  const bool found =
      std::any_of(set->states.begin(), set->states.end(), [&](const AnimationState& s) { return s.name == state; });
  if (!found)
    lint.Error(piece, field, "animation set '" + set->id + "' has no state \"" + state + "\", which the piece plays");
}

void LintLaserPiece(const LintContext& lint, const LaserPiece& piece) {
  const Entity& entity = *piece.GetEntity();
  if (!entity.GetBehaviour<TriggerArea>()) {
    lint.Error(piece, "", "the laser piece's entity must carry a trigger area (CircleTrigger or BoxTrigger) to hurt a fish");
  }
  if (!entity.GetBehaviour<SpriteRenderer>())
    lint.Error(piece, "", "the laser piece's entity must carry a SpriteRenderer, its picture");
  if (!entity.GetBehaviour<Animator>())
    lint.Error(piece, "", "the laser piece's entity must carry an Animator, which plays its beam");
  // The field name goes along as text so that an error can point at the field. Each name must stay
  // beside the accessor of the same set, or an error would send the reader to the wrong one.
  RequireSetWithState(lint, piece, "_animLaserEnd", piece.EndAnimations(), LaserPiece::EndState);
  RequireSetWithState(lint, piece, "_animLaserMid", piece.MiddleAnimations(), LaserPiece::MiddleState);
}

void LintTeslaTower(const LintContext& lint, const TeslaTower& tower) {
  const Entity& entity = *tower.GetEntity();
  // Only a circle will do here; a hatch, a laser piece or a harpoon passes with any TriggerArea.
  if (!entity.GetBehaviour<CircleTrigger>()) {
    lint.Error(tower, "", "the tower's entity must carry a CircleTrigger, its range, which each pulse switches on");
  }
  const std::vector<Entity*> children = entity.Children();
  // The empty test must come first, since children[0] on an empty list is undefined. No children
  // and a first child without a picture share one message.
  if (children.empty() || !children[0]->GetBehaviour<SpriteRenderer>()) {
    lint.Error(tower, "", "expected child 0 to carry a SpriteRenderer, the picture of the pulse");
  }
  RequireTouchIcon(lint, tower, TeslaTower::TouchIconName);
  RequireAnimatorBools(lint, tower, {TeslaTower::UpgradedParameter});
}

void LintTower(const LintContext& lint, const Tower& tower) {
  const Entity& entity = *tower.GetEntity();
  if (!entity.GetBehaviour<CircleTrigger>()) {
    lint.Error(tower, "",
               "the tower's entity must carry a CircleTrigger, its range, or it sees no fish and the upgrade has no range "
               "to widen");
  }
  if (!entity.GetBehaviour<SpriteRenderer>()) {
    lint.Error(tower, "", "the tower's entity must carry a SpriteRenderer, the tower's picture that the upgrade swaps");
  }
  const std::size_t children = entity.Children().size();
  // The cannon and the range display are told apart by position, so at least two children must
  // exist; more are allowed, and the touch icon is looked up by name. One child ends the message
  // with "got 1 child", none with "got 0 children".
  if (children < 2) {
    lint.Error(tower, "",
               "expected the cannon as child 0 and the range display as child 1, got " + std::to_string(children) +
                   (children == 1 ? " child" : " children"));
  }
  RequireTouchIcon(lint, tower, Tower::TouchIconName);
}

void LintProjectile(const LintContext& lint, const Projectile& projectile) {
  const Entity& entity = *projectile.GetEntity();
  // The tag compared is the destroy boundary's own constant, not a copy, so the two cannot drift
  // apart.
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
  // All the checks start from entities, so a template without a root is passed over with no error.
  if (!prototype.Root()) return;
  const LintContext lint(prototype, isScene, errors);
  lint.ForEachEntity([&](Entity& entity) {
    // Each loop takes the whole list of one type, so two behaviours of the same type on an entity
    // are both checked, and an entity with none of the seven types adds no error. A new behaviour
    // type needs a loop of its own here to be checked.
    for (const Tower* tower : entity.GetBehaviours<Tower>()) LintTower(lint, *tower);
    for (const Projectile* projectile : entity.GetBehaviours<Projectile>()) LintProjectile(lint, *projectile);
    for (const HatchTower* tower : entity.GetBehaviours<HatchTower>()) LintHatchTower(lint, *tower);
    for (const Hatch* hatch : entity.GetBehaviours<Hatch>()) LintHatch(lint, *hatch);
    for (const PairedTower* tower : entity.GetBehaviours<PairedTower>()) LintPairedTower(lint, *tower);
    for (const LaserPiece* piece : entity.GetBehaviours<LaserPiece>()) LintLaserPiece(lint, *piece);
    for (const TeslaTower* tower : entity.GetBehaviours<TeslaTower>()) LintTeslaTower(lint, *tower);
  });
}

}  // namespace tw::game
