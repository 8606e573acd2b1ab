#pragma once

#include "engine/data/data_error.h"

namespace tw {
class Template;
}

namespace tw::game {

// What the harpoon tower and its harpoon assume of the level data, as a rule for LintRules.
// A Tower's entity carries a CircleTrigger (its range) and a SpriteRenderer (its picture), has
// the cannon as child 0, the range display as child 1 and a child "TouchIcon" with a
// SpriteRenderer. Every Projectile's entity is tagged "Projectile" and carries a trigger area.
// A HatchTower's entity carries an Animator whose set has the bool "Upgraded" and a "TouchIcon"
// child. Every Hatch's entity is
// tagged "Hatch" and carries a trigger area. A PairedTower's Animator has the bools "Shooting"
// and "Upgraded" and it has a "TouchIcon"; every LaserPiece's entity carries a trigger area, a SpriteRenderer and an
// Animator, and its two animation sets have the states "Laser_end" and "Laser". A TeslaTower's entity carries its
// CircleTrigger range, the pulse picture on child 0, an Animator with the bool "Upgraded" and a "TouchIcon". In a scene,
// each tile's laser partners lie in its row or column.
void LintTowers(const Template& prototype, bool isScene, DataErrors& errors);

}  // namespace tw::game
