#include "game/enemies/wave_counter.h"

#include <cmath>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/enemies/wave.h"
#include "game/level/grid_ui.h"

namespace tw::game {

namespace {
constexpr float ArrivedSquared = 1e-10f;

float SquaredDistance(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  const Vec3 offset = to - from;
  const float distance = offset.Length();
  if (distance <= maxStep || distance == 0) return to;
  return from + offset * (maxStep / distance);
}
}  // namespace

void WaveCounter::Describe(TypeBuilder<WaveCounter>& type) {
  type.Field("_textObject", &WaveCounter::_textObject);
  type.Field("_container", &WaveCounter::_container);
  type.Field("_routes", &WaveCounter::_routes);
  type.Field("_endless", &WaveCounter::_endless);
  type.Field("_currentCount", &WaveCounter::_currentCount);
  type.Field("_totalCount", &WaveCounter::_totalCount);
  type.Field("_text", &WaveCounter::_text);
  type.Field("_enemyCount", &WaveCounter::_enemyCount);
  type.Field("waves", &WaveCounter::waves);
  type.Field("_position", &WaveCounter::_position);
  type.Field("_slideOut", &WaveCounter::_slideOut);
  type.Field("_destination", &WaveCounter::_destination);
  type.Field("_isSlidingOut", &WaveCounter::_isSlidingOut);
}

void WaveCounter::OnStart() {
  waves.clear();
  for (Wave* wave : GetEntity()->GetBehaviours<Wave>()) waves.emplace_back(wave);
  _totalCount = static_cast<int>(waves.size());

  Entity* label = _textObject.Get();
  _text = label ? label->GetBehaviour<UILabel>() : nullptr;
  if (_endless) {
    ShowEndlessCount();
  } else {
    ShowCount();
  }
  if (Entity* container = _container.Get()) container->SetActive(true);

  if (label) _position = label->LocalPosition();
  _destination = _position;
  _slideOut = _position + Vec3{0, SlideHeight, 0};
}

void WaveCounter::OnTick() {
  Entity* label = _textObject.Get();
  if (!label) return;
  const Vec3 at = label->LocalPosition();
  if (SquaredDistance(at, _destination) >= ArrivedSquared) {
    label->SetLocalPosition(MoveTowards(at, _destination, SlideSpeed * Time::Delta()));
    return;
  }
  // At the top of the slide: the new number shows on the way back down.
  if (_isSlidingOut) {
    _isSlidingOut = false;
    _destination = _position;
    ShowCount();
  }
}

void WaveCounter::ShowCount() {
  if (UILabel* text = _text.Get()) text->SetText("WAVE : " + std::to_string(_currentCount) + "/" + std::to_string(_totalCount));
}

void WaveCounter::ShowEndlessCount() {
  if (UILabel* text = _text.Get()) text->SetText("ENDLESS : " + std::to_string(_currentCount + 1));
}

void WaveCounter::StartWaves() {
  if (_endless) {
    SendEndless();
    return;
  }
  if (waves.empty() || !waves[0]) {
    Log::Error("WaveCounter on '" + GetEntity()->Path() + "': no Wave on its entity to send; the level cannot be played to its end");
    return;
  }
  waves[0]->Trigger(_routes);
}

void WaveCounter::WaveCount() {
  _destination = _slideOut;
  _isSlidingOut = true;
  ++_currentCount;
}

void WaveCounter::EnemyCount(int enemies) { _enemyCount = enemies; }

void WaveCounter::EnemyDied() {
  --_enemyCount;
  if (_enemyCount != 0) return;
  if (_endless) {
    ++_currentCount;
    ShowEndlessCount();
    SendEndless();
    return;
  }
  // The wave that just ended has counted itself already, so this is the next one.
  if (_currentCount < _totalCount) {
    if (Wave* next = waves[_currentCount].Get()) next->Trigger(_routes);
    return;
  }
  if (GridUI* controller = GetScene()->FindBehaviour<GridUI>()) {
    controller->LevelPass();
  } else {
    Log::Error("WaveCounter: the last wave has ended, but the scene has no GridUI to pass the level");
  }
}

// The endless level's waves are composed here; that mode arrives with the endless level.
void WaveCounter::SendEndless() {
  Log::Error("WaveCounter on '" + GetEntity()->Path() + "': _endless is set, but the endless mode is not built yet; no wave is sent");
}

}  // namespace tw::game
