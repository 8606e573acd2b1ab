#include "game/towers/hatch.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/audio/music_controller.h"
#include "game/enemies/enemy.h"
#include "game/towers/hatch_tower.h"
#include "game/towers/strike.h"

namespace tw::game {

namespace {
constexpr float ShortestDistance = 0.00001f;
}  // namespace

void Hatch::Describe(TypeBuilder<Hatch>& type) {
  type.Field("health", &Hatch::health);
  type.Field("catchChance", &Hatch::catchChance, Within{0, 1, "the chance of one attempt"});
  type.Field("stopTime", &Hatch::stopTime, AtLeast{0, "the seconds a caught fish is held"});
  type.StateField("caughtFishes", &Hatch::caughtFishes);
  type.StateField("tower", &Hatch::tower);
  type.StateField("direction", &Hatch::direction);
  type.StateField("spawnTime", &Hatch::spawnTime);
  type.StateField("_target", &Hatch::_target);
  type.StateField("_direction", &Hatch::_direction);
  type.StateField("_onTarget", &Hatch::_onTarget);
}

// A hatch is made in its tower's routine and meets fish and other hatches in that same tick's
// contacts, before its first tick: its list and its time must stand by then, or a catch would be
// forgotten and it would count as older than every other hatch.
void Hatch::OnCreate() {
  caughtFishes.clear();
  spawnTime = static_cast<float>(Time::Clock());
}

void Hatch::OnStart() { MusicController::PlayEffect(OneShotEffect::HatchStarts); }

void Hatch::AsMade(EntityHandle tow, const std::string& dir, Vec2 tar) {
  tower = tow;
  direction = dir;
  _target = Vec3{tar.x, tar.y, 0};
  const Vec3 offset = _target - GetEntity()->WorldPosition();
  const float length = offset.Length();
  _direction = length > ShortestDistance ? Vec2{offset.x / length, offset.y / length} : Vec2{};
}

void Hatch::OnTick() {
  if (_onTarget) return;
  Entity& entity = *GetEntity();
  const Vec3 from = entity.WorldPosition();
  const float before = (_target - from).Length();
  const Vec3 to = from + Vec3{_direction.x, _direction.y, 0} * Time::Delta();
  entity.SetWorldPosition(to);
  if ((_target - to).Length() > before) {
    entity.SetWorldPosition(_target);
    _onTarget = true;
    MusicController::PlayEffect(OneShotEffect::HatchLands);
  }
}

void Hatch::OnTriggerEntered(const TriggerContact& contact) {
  Entity* other = contact.other.Get();
  if (!other || GetEntity()->IsDestroyed()) return;
  if (other->CompareTag(EnemyTag)) {
    TryToCatch(contact.other);
  } else if (other->CompareTag(HatchTag)) {
    Hatch* newer = other->GetBehaviour<Hatch>();
    if (!newer || spawnTime > newer->GetSpawnTime()) return;
    // Sent in the same instant, both break; once this one is gone the other could no longer
    // read its time, so this one takes the other with it.
    const bool together = spawnTime == newer->GetSpawnTime();
    BeDestroyed();
    if (together) newer->BeDestroyed();
  }
}

void Hatch::OnTriggerLeft(const TriggerContact& contact) {
  Entity* other = contact.other.Get();
  if (other && other->CompareTag(EnemyTag) && !GetEntity()->IsDestroyed()) TryToCatch(contact.other);
}

// Whether the fish is active, already held or the hatch still on its way is not looked at.
void Hatch::TryToCatch(EntityHandle enemy) {
  if (Random::Range(0, 1) > catchChance) return;
  Enemy* caught = FishOf(enemy);
  if (!caught) return;
  caughtFishes.push_back(enemy);
  caught->HatchStop(GetEntity()->Handle(), stopTime);
}

void Hatch::Remove(EntityHandle enemy) {
  const auto found = std::find(caughtFishes.begin(), caughtFishes.end(), enemy);
  if (found != caughtFishes.end()) caughtFishes.erase(found);
  --health;
  if (health <= 0) BeDestroyed();
}

void Hatch::BeDestroyed() {
  Entity& self = *GetEntity();
  if (self.IsDestroyed()) return;  // worn out and met by a newer hatch in one tick: once is enough
  for (auto it = caughtFishes.rbegin(); it != caughtFishes.rend(); ++it) {
    if (Enemy* held = FishOf(*it)) held->HatchRelease();
  }
  caughtFishes.clear();
  if (Entity* sender = tower.Get()) {
    if (HatchTower* owner = sender->GetBehaviour<HatchTower>()) owner->HatchDestroyed(direction);
  }
  self.Destroy();
}

}  // namespace tw::game
