#include "game/towers/tower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/entity_pool.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/trigger_area.h"
#include "game/enemies/enemy.h"
#include "game/shared/found_once.h"
#include "game/towers/projectile.h"
#include "game/towers/strike.h"
#include "game/towers/touch_icon.h"

namespace tw::game {

namespace {

float Normalised(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360;
  return d;
}
}  // namespace

void Tower::Describe(TypeBuilder<Tower>& type) {
  type.Field("shootingSpeed", &Tower::shootingSpeed);
  type.StateField("shootCounter", &Tower::shootCounter);
  type.Field("projectile", &Tower::projectile, Carrying<Projectile>{"the tower could not aim it"});
  type.StateField("cannon", &Tower::cannon);
  type.StateField("enemies", &Tower::enemies);
  type.StateField("enemySide", &Tower::enemySide);
  type.StateField("target", &Tower::target);
  type.Field("bigRange", &Tower::bigRange);
  type.Field("rangeRenderer", &Tower::rangeRenderer, Required{});
  type.StateField("_mySR", &Tower::_mySR);
  type.Field("upgradeSprite", &Tower::upgradeSprite);
  type.Field("touchUpgradeIcon", &Tower::touchUpgradeIcon);
  type.Operation("ShowRange", &Tower::ShowRange);
  type.Operation("UpgradeTower", &Tower::UpgradeTower);
}

// A tower built in a tick hears the fish already inside its range in that tick's contacts,
// before its first tick: clearing the lists then would leave those fish unseen until they swim
// out. So the lists start clean at creation and the first tick only finds the parts again.
void Tower::OnCreate() { Initialise(); }

void Tower::OnStart() {
  Entity& entity = *GetEntity();
  const std::vector<Entity*> children = entity.Children();
  cannon = children.empty() ? EntityHandle() : children[0]->Handle();
  _mySR = entity.GetBehaviour<SpriteRenderer>();
}

void Tower::Initialise() {
  enemies.clear();
  enemySide.clear();
  target = -1;
  shootCounter = 0;
  OnStart();
}

void Tower::ShowRange(bool doShow) {
  const std::vector<Entity*> children = GetEntity()->Children();
  if (children.size() > 1) children[1]->SetActive(doShow);
}

void Tower::UpgradeTower() {
  Entity& entity = *GetEntity();
  if (CircleTrigger* range = entity.GetBehaviour<CircleTrigger>()) range->SetRadius(UpgradedRange);
  if (SpriteRenderer* renderer = rangeRenderer.Get()) renderer->SetSprite(bigRange.Get());
  if (SpriteRenderer* renderer = FoundOnEntity(*this, _mySR)) renderer->SetSprite(upgradeSprite.Get());
  ShowTouchIcon(entity, TouchIconName, touchUpgradeIcon);
}

void Tower::OnTick() {
  if (target < 0 || target >= static_cast<int>(enemies.size())) return;
  Entity* fish = enemies[target].Get();
  Enemy* enemy = fish ? fish->GetBehaviour<Enemy>() : nullptr;
  if (!enemy || !enemy->IsActive()) return;

  const Vec3 at = fish->WorldPosition();
  shootCounter += Time::Delta();
  if (shootCounter >= shootingSpeed) {
    shootCounter = 0;
    Fire(at);
  }
  Turn(at);
}

void Tower::Fire(Vec3 at) {
  const Template* source = projectile.Get();
  if (!source || !source->Root()) return;  // the lint names a tower without a harpoon
  Entity* harpoon = GetScene()->Instantiate(*source, GetEntity()->WorldPosition(), 0);
  if (!harpoon) return;
  if (Projectile* flight = harpoon->GetBehaviour<Projectile>()) flight->SetTarget(at.XY());
}

// Along the shorter way, 4 x the tick's seconds of what is left (all of it at most).
void Tower::Turn(Vec3 toward) {
  Entity* barrel = cannon.Get();
  if (!barrel) return;
  const Vec3 from = barrel->WorldPosition();
  const float wanted = std::atan2(toward.y - from.y, toward.x - from.x) * RadiansToDegrees;
  const float current = barrel->WorldRotation();
  const float left = std::remainder(wanted - current, 360.0f);
  const float fraction = std::min(TurnRate * Time::Delta(), 1.0f);
  barrel->SetWorldRotation(Normalised(current + left * fraction));
}

// Entries whose fish no longer exists go; one before the target moves the target down with it.
// When the target itself went last in the list, its number names no entry: rather than stand
// idle with fish in reach until one comes or goes, the tower chooses again.
void Tower::Purge() {
  // A sweep per fish that enters would cost the square of a crowded range: none is needed while no
  // entity has ended since the last one.
  const std::uint64_t ended = EntityPool::EndedCount();
  for (std::size_t i = 0; ended != _sweptAt && i < enemies.size();) {
    if (enemies[i].Get()) {
      ++i;
      continue;
    }
    if (static_cast<int>(i) < target) --target;
    enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(i));
    enemySide.erase(enemySide.begin() + static_cast<std::ptrdiff_t>(i));
  }
  _sweptAt = ended;
  const bool designatesNone = target < 0 || target >= static_cast<int>(enemies.size());
  if (designatesNone && !enemies.empty()) NewTarget();
}

void Tower::OnTriggerEntered(const TriggerContact& contact) {
  Entity* other = contact.other.Get();
  // A body tagged as a fish without an Enemy could be neither aimed at nor hurt.
  Enemy* enemy = other && other->CompareTag(EnemyTag) ? other->GetBehaviour<Enemy>() : nullptr;
  if (!enemy) return;

  enemies.push_back(contact.other);
  if (enemies.size() == 1) target = 0;
  enemySide.push_back(enemy->GetTargetIndex());
  Purge();

  const int count = static_cast<int>(enemies.size());
  if (target < 0 || target >= count) return;
  if (Enemy* current = FishOf(enemies[target])) enemySide[target] = current->GetTargetIndex();
  // Purging cannot remove the newcomer, which is alive, so it is still the last entry.
  const int entering = count - 1;
  if (enemySide[entering] > enemySide[target]) target = entering;
}

void Tower::OnTriggerLeft(const TriggerContact& contact) {
  Entity* other = contact.other.Get();
  if (!other) {
    // Gone inside the range: the target keeps its number, which now names whoever followed it
    // (or, past the end, the tower chooses again).
    Purge();
    return;
  }
  if (!other->CompareTag(EnemyTag)) return;
  const auto found = std::find(enemies.begin(), enemies.end(), contact.other);
  if (found == enemies.end()) return;
  const int p = static_cast<int>(found - enemies.begin());
  const bool wasTarget = p == target;
  if (!wasTarget && p < target) --target;
  enemies.erase(found);
  enemySide.erase(enemySide.begin() + p);
  if (!wasTarget) return;
  if (enemies.empty()) {
    target = -1;
  } else {
    NewTarget();
  }
}

// The greatest recorded waypoint index; on a tie the fish that came in first.
void Tower::NewTarget() {
  target = 0;
  for (int i = 1; i < static_cast<int>(enemySide.size()); ++i) {
    if (enemySide[i] > enemySide[target]) target = i;
  }
}

TowerStats Tower::Stats() const {
  TowerStats stats;
  const CircleTrigger* range = GetEntity()->GetBehaviour<CircleTrigger>();
  stats.range = range ? range->Radius() : 0;
  stats.interval = shootingSpeed;
  if (const Projectile* harpoon = TemplateBehaviour<Projectile>(projectile)) stats.damage = harpoon->Damage();
  return stats;
}

TowerStats Tower::StatsAfterUpgrade() const {
  TowerStats stats = Stats();
  stats.range = UpgradedRange;
  return stats;
}

}  // namespace tw::game
