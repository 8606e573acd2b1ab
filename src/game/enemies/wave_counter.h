#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"
#include "engine/ui/ui_label.h"

namespace tw::game {

class Wave;

// Sequences the level's waves: the Wave behaviours on its own entity, in order. Begins the first
// when the level controller says so, the next the moment the running one's last fish has ended,
// and passes the level after the last. Its label, "WAVE : begun/total", slides up and back down
// with the new number whenever a wave begins.
class WaveCounter final : public Behaviour {
  TW_BEHAVIOUR(WaveCounter)

 public:
  static constexpr float SlideHeight = 80;  // local units (reference pixels) the label rises
  static constexpr float SlideSpeed = 60;   // local units per second of game time

  static void Describe(TypeBuilder<WaveCounter>& type);

  // Called once by the level controller.
  void StartWaves();
  // Called by an enemy that was killed or reached the base.
  void EnemyDied();
  // Called by a wave as it begins.
  void WaveCount();
  void EnemyCount(int enemies);

  const std::vector<EntityHandle>& Routes() const { return _routes; }
  bool Endless() const { return _endless; }

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  void ShowCount();
  void ShowEndlessCount();
  // The endless level composes its own waves; that mode is still to come.
  void SendEndless();

  // Level data: _textObject (the label's entity, with a UILabel), _container (shown at the start),
  // _routes (the level's route entities), _endless. The rest is state the trace shows.
  EntityHandle _textObject;
  EntityHandle _container;
  std::vector<EntityHandle> _routes;
  bool _endless = false;
  int _currentCount = 0;
  int _totalCount = 0;
  Ref<UILabel> _text;
  int _enemyCount = 0;
  std::vector<Ref<Wave>> waves;
  Vec3 _position;
  Vec3 _slideOut;
  Vec3 _destination;
  bool _isSlidingOut = false;
};

}  // namespace tw::game
