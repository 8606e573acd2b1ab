/*
 * Runs a level's waves and shows their progress. OnStart collects the Wave behaviours, so it must
 * come before StartWaves; after that, each wave is set off by the end of the one before, when
 * EnemyDied brings _enemyCount to zero. Scripted waves report back through WaveCount and
 * EnemyCount, while endless ones are composed by SendEndless and sent by SpawnEndless. Both modes
 * share _currentCount with different meanings: the number of waves begun when scripted, the
 * zero-based index of the wave when endless. OnTick only animates the label and takes no part in
 * sending.
 */
#include "game/enemies/wave_counter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/enemies/endless_mix.h"
#include "game/enemies/enemy.h"
#include "game/enemies/wave.h"
#include "game/shared/purse.h"

namespace tw::game {

namespace {
// Compared with a squared distance, so the label counts as arrived within 0.00001 units.
constexpr float ArrivedSquared = 1e-10f;

float SquaredDistance(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The last step returns `to` itself, so the label lands on its destination instead of swinging
// past it.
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
  type.Field("_enemy1", &WaveCounter::_enemy1);
  type.Field("_enemy2", &WaveCounter::_enemy2);
  type.Field("_enemy3", &WaveCounter::_enemy3);
  type.Field("_enemy4", &WaveCounter::_enemy4);
  type.Field("_boss", &WaveCounter::_boss);
  type.Field("_firstWave", &WaveCounter::_firstWave);
  type.Field("_preview", &WaveCounter::_preview);
  type.Field("_previewIcons", &WaveCounter::_previewIcons);
  type.StateField("_started", &WaveCounter::_started);
  type.StateField("_nextFish", &WaveCounter::_nextFish);
  type.StateField("_nextCounts", &WaveCounter::_nextCounts);
  type.StateField("_currentCount", &WaveCounter::_currentCount);
  type.StateField("_totalCount", &WaveCounter::_totalCount);
  type.StateField("_text", &WaveCounter::_text);
  type.StateField("_enemyCount", &WaveCounter::_enemyCount);
  type.StateField("waves", &WaveCounter::waves);
  type.StateField("_position", &WaveCounter::_position);
  type.StateField("_slideOut", &WaveCounter::_slideOut);
  type.StateField("_destination", &WaveCounter::_destination);
  type.StateField("_isSlidingOut", &WaveCounter::_isSlidingOut);
  type.StateField("_endlessWave", &WaveCounter::_endlessWave);
}

// The waves are gathered first because the count label and the preview both read them.
void WaveCounter::OnStart() {
  waves.clear();
  for (Wave* wave : GetEntity()->GetBehaviours<Wave>()) waves.emplace_back(wave);
  _totalCount = static_cast<int>(waves.size());

  Entity* label = _textObject.Get();
  _text = label ? label->GetBehaviour<UILabel>() : nullptr;
  if (_endless) {
    // The lint keeps it in range; unchecked data still begins somewhere a wave can end.
    _currentCount = std::clamp(_firstWave, 0, MostFirstWave);
    ShowEndlessCount();
    _endlessWave.clear();
  } else {
    ShowCount();
  }
  if (Entity* container = _container.Get()) container->SetActive(true);

  if (UILabel* text = _text.Get()) _restColor = text->GetColor();
  if (label) _position = label->LocalPosition();
  // Starting at its own destination, the label stays still until WaveCount sends it up.
  _destination = _position;
  _slideOut = _position + Vec3{0, SlideHeight, 0};
  PreviewNextWave();
}

// One slide is two trips: up to _slideOut while _isSlidingOut is set, then back to _position.
// Arrival is noticed on a tick that makes no move, and there the destination is switched.
void WaveCounter::OnTick() {
  Entity* label = _textObject.Get();
  if (!label) return;
  const Vec3 at = label->LocalPosition();
  if (SquaredDistance(at, _destination) >= ArrivedSquared) {
    label->SetLocalPosition(MoveTowards(at, _destination, SlideSpeed * Time::Delta()));
    FadeLabel(*label);
    return;
  }
  // At the top of the slide: the new number shows on the way back down.
  if (_isSlidingOut) {
    _isSlidingOut = false;
    _destination = _position;
    ShowCount();
  }
}

void WaveCounter::FadeLabel(Entity& label) {
  UILabel* text = _text.Get();
  if (!text) return;
  const float risen = std::sqrt(SquaredDistance(label.LocalPosition(), _position));
  Color color = _restColor;
  // Scales the resting alpha, not the current one, or the fade would compound from tick to tick
  // and never come back.
  color.a *= std::clamp(1 - risen / FadeHeight, 0.0f, 1.0f);
  text->SetColor(color);
}

void WaveCounter::ShowCount() {
  if (UILabel* text = _text.Get())
    text->SetText("WAVE : " + std::to_string(_currentCount) + "/" + std::to_string(_totalCount));
}

void WaveCounter::ShowEndlessCount() {
  // The index starts at zero, so index 0 reads "ENDLESS : 1".
  if (UILabel* text = _text.Get()) text->SetText("ENDLESS : " + std::to_string(_currentCount + 1));
}

void WaveCounter::StartWaves() {
  // Set before anything is sent, because the preview made as an endless wave begins uses it to
  // look one wave further.
  _started = true;
  if (_endless) {
    SendEndless();
    return;
  }
  if (waves.empty() || !waves[0]) {
    Log::Error("WaveCounter on '" + GetEntity()->Path() +
               "': no Wave on its entity to send; the level cannot be played to its end");
    return;
  }
  waves[0]->Trigger(_routes);
}

// Called by a scripted wave as it begins. The count goes up before the preview is made, so the
// preview shows the wave after this one; the label keeps the old number until it reaches the top
// of its slide.
void WaveCounter::WaveCount() {
  _destination = _slideOut;
  _isSlidingOut = true;
  ++_currentCount;
  PreviewNextWave();
}

// Replaces the count rather than adding to it. It has to be set before the wave makes its first
// fish, since a fish that finds no usable route reports its end at once.
void WaveCounter::EnemyCount(int enemies) { _enemyCount = enemies; }

void WaveCounter::EnemyDied() {
  --_enemyCount;
  // With three fish, the first two reports stop here and the third goes on to the next wave.
  if (_enemyCount != 0) return;
  if (_endless) {
    // Moves the index on first, since SendEndless composes the wave from it.
    ++_currentCount;
    ShowEndlessCount();
    SendEndless();
    return;
  }
  // The wave that just ended has counted itself already, so this is the next one.
  if (_currentCount < _totalCount) {
    // With three waves, the end of the first finds the count at 1 and triggers waves[1]; the end
    // of the third finds 3, which is not below the total, and passes the level.
    if (Wave* next = waves[_currentCount].Get()) next->Trigger(_routes);
    return;
  }
  if (LastWaveListener* controller = GetScene()->FindBehaviour<LastWaveListener>()) {
    controller->LevelPass();
  } else {
    Log::Error("WaveCounter: the last wave has ended, but the scene has no GridUI to pass the level");
  }
}

// Kinds 1 to 4 name the ordinary enemies; every other number gives the boss.
const TemplateRef& WaveCounter::EndlessTemplate(int kind) const {
  switch (kind) {
    case 1: return _enemy1;
    case 2: return _enemy2;
    case 3: return _enemy3;
    case 4: return _enemy4;
    default: return _boss;
  }
}

void WaveCounter::SendEndless() {
  _endlessWave.clear();
  const EndlessMix mix = EndlessMixOf(_currentCount);
  _endlessWave.reserve(static_cast<std::size_t>(mix.Total()));
  // The bosses lead their wave; the ordinary kinds come in turn.
  _endlessWave.insert(_endlessWave.end(), static_cast<std::size_t>(mix.boss), _boss);
  // Each kind forms one block: a mix of one boss, three _enemy1 and two _enemy2 is sent as boss,
  // 1, 1, 1, 2, 2.
  _endlessWave.insert(_endlessWave.end(), static_cast<std::size_t>(mix.enemy1), _enemy1);
  _endlessWave.insert(_endlessWave.end(), static_cast<std::size_t>(mix.enemy2), _enemy2);
  _endlessWave.insert(_endlessWave.end(), static_cast<std::size_t>(mix.enemy3), _enemy3);
  _endlessWave.insert(_endlessWave.end(), static_cast<std::size_t>(mix.enemy4), _enemy4);
  StartRoutine(SpawnEndless());
}

Routine WaveCounter::SpawnEndless() {
  // Only the entries of the wave composed for this routine: the next wave can be composed while
  // this one still waits after its last fish, and belongs to the routine that composes it.
  const std::size_t entries = _endlessWave.size();
  // Set before the loop, because an entry can end while it is being made.
  _enemyCount = static_cast<int>(entries);
  Purse::Earn(EndlessWaveReward);
  PreviewNextWave();
  // The list is shared and may be rebuilt during a wait, so its present size is checked as well.
  for (std::size_t i = 0; i < entries && i < _endlessWave.size(); ++i) {
    // A copy, not a reference: if SetRoute or EnemyDied below ends the wave, SendEndless clears
    // the list while this entry is in use.
    const TemplateRef entry = _endlessWave[i];
    const bool boss = entry == _boss;
    const Template* source = entry.Get();
    Entity* made = source && source->Root() ? GetScene()->Instantiate(*source) : nullptr;
    if (Enemy* enemy = made ? made->GetBehaviour<Enemy>() : nullptr) {
      enemy->SetRoute(_routes);
    } else {
      // The lint refuses such a counter. Nothing here can end, so count it as ended now, or the
      // wave would wait for it for ever.
      Log::Error("WaveCounter on '" + GetEntity()->Path() + "': endless wave " + std::to_string(_currentCount) + " entry " +
                 std::to_string(i) + (made ? " has no Enemy on its root" : " names no template"));
      EnemyDied();
    }
    co_await WaitSeconds(boss ? EndlessBossInterval : EndlessSpawnInterval);
  }
}

}  // namespace tw::game

namespace tw::game {

// Groups the coming wave by template. _nextFish and _nextCounts run in parallel, in order of first
// appearance: a wave of A, B, A gives the fish A, B with the counts 2, 1.
void WaveCounter::PreviewNextWave() {
  _nextFish.clear();
  _nextCounts.clear();
  auto add = [&](const TemplateRef& fish, int count) {
    if (!fish || count <= 0) return;
    const auto found = std::find(_nextFish.begin(), _nextFish.end(), fish);
    if (found != _nextFish.end()) {
      _nextCounts[static_cast<std::size_t>(found - _nextFish.begin())] += count;
      return;
    }
    _nextFish.push_back(fish);
    _nextCounts.push_back(count);
  };
  if (_endless) {
    // Before the start the first wave is still to come; afterwards the one after the running one.
    const EndlessMix mix = EndlessMixOf(_started ? _currentCount + 1 : _currentCount);
    add(_boss, mix.boss);
    add(_enemy1, mix.enemy1);
    add(_enemy2, mix.enemy2);
    add(_enemy3, mix.enemy3);
    add(_enemy4, mix.enemy4);
  } else if (_currentCount >= 0 && _currentCount < static_cast<int>(waves.size())) {
    // Waves count themselves as they begin, so this one is the next to begin.
    if (const Wave* next = waves[static_cast<std::size_t>(_currentCount)].Get()) {
      for (const TemplateRef& fish : next->Enemies()) add(fish, 1);
    }
  }
  ShowPreview();
}

void WaveCounter::ShowPreview() {
  // After the last scripted wave has begun there is nothing to come, and the strip is hidden.
  if (Entity* strip = _preview.Get()) strip->SetActive(!_nextFish.empty() && !_previewIcons.empty());
  // Kinds beyond the number of icons are not drawn, and icons beyond the number of kinds are
  // switched off.
  for (std::size_t i = 0; i < _previewIcons.size(); ++i) {
    UIImage* icon = _previewIcons[i].Get();
    if (!icon) continue;
    Entity& slot = *icon->GetEntity();
    const bool used = i < _nextFish.size();
    slot.SetActive(used);
    if (!used) continue;
    // Read from the template's root, so no fish has to be made. `add` keeps empty references out
    // of _nextFish.
    const Entity* root = _nextFish[i]->Root();
    const Enemy* fish = root ? root->GetBehaviour<Enemy>() : nullptr;
    const Sprite* picture = fish && fish->Icon() ? fish->Icon().Get() : nullptr;
    // A fish without an icon of its own is shown by the sprite it swims with.
    if (!picture) {
      const SpriteRenderer* look = root ? root->GetBehaviour<SpriteRenderer>() : nullptr;
      picture = look ? look->GetSprite() : nullptr;
    }
    icon->SetSprite(picture);
    if (Entity* count = slot.FindChild("Count")) {
      if (UILabel* label = count->GetBehaviour<UILabel>()) label->SetText("x" + std::to_string(_nextCounts[i]));
    }
  }
}

}  // namespace tw::game
