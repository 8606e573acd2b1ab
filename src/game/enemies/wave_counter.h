#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/entity_handle.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"

namespace tw::game {

class Wave;

// Told when the last fish of the last wave has ended: the level's controller (level/grid_ui.h),
// which stands above this folder. The counter finds it in the scene.
class LastWaveListener {
 public:
  virtual ~LastWaveListener() = default;
  virtual void LevelPass() = 0;
};

// Sequences the level's waves: the Wave behaviours on its own entity, in order. Begins the first
// when the level controller says so, the next the moment the running one's last fish has ended,
// and passes the level after the last. Its label, "WAVE : begun/total", slides up and back down
// with the new number whenever a wave begins, fading out as it leaves its pill (nothing clips it)
// and back in on the way down. In the endless level (_endless) it composes every
// wave itself from five fish templates and never passes the level; its label reads "ENDLESS : n".
// An endless level may begin further on (_firstWave, a wave index), as if the waves before had
// been played. Under the label it previews the coming wave: one icon a kind of fish, in the order
// they first come, each with how many ("x6"); hidden when no wave is to come.
class WaveCounter final : public Behaviour {
  TW_BEHAVIOUR(WaveCounter)

 public:
  static constexpr float SlideHeight = 80;  // local units (reference pixels) the label rises
  static constexpr float SlideSpeed = 60;   // local units per second of game time
  // How far the label rises before it has faded out: about where its letters would cross the
  // pill's rim, so they never show outside it.
  static constexpr float FadeHeight = 24;
  static constexpr int EndlessWaveReward = 20;
  static constexpr float EndlessSpawnInterval = 0.5f;  // seconds of game time after each fish
  static constexpr float EndlessBossInterval = 1;      // after each boss
  // The furthest an endless level may begin: wave n sends about n fish, and a wave of millions
  // would never end.
  static constexpr int MostFirstWave = 10000;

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
  int FirstWave() const { return _firstWave; }
  // Waves begun (scripted), or the endless wave running, counting from 0.
  int CurrentCount() const { return _currentCount; }
  // The five templates of the endless level, kinds 1 to 4 and the boss.
  const TemplateRef& EndlessTemplate(int kind) const;
  // The coming wave's kinds of fish in the order they first come, and how many of each: the next
  // scripted wave, or the endless wave after the running one. Empty when none is to come.
  const std::vector<TemplateRef>& NextFish() const { return _nextFish; }
  const std::vector<int>& NextCounts() const { return _nextCounts; }

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  void ShowCount();
  // Fades the label by how far it has risen from its resting place.
  void FadeLabel(Entity& label);
  void ShowEndlessCount();
  // Composes wave _currentCount of the endless level into _endlessWave and begins sending it.
  void SendEndless();
  Routine SpawnEndless();
  // Works out the coming wave and shows it on the preview icons.
  void PreviewNextWave();
  void ShowPreview();

  // Level data: _textObject (the label's entity, with a UILabel), _container (shown at the start),
  // _routes (the level's route entities), _endless and, for the endless level, the five templates
  // _enemy1 to _enemy4 and _boss, and _firstWave (counting from 0, as _currentCount does); the
  // preview's strip _preview and its icons _previewIcons, each with a "Count" label child. The
  // rest is state the trace shows.
  EntityHandle _textObject;
  EntityHandle _container;
  std::vector<EntityHandle> _routes;
  bool _endless = false;
  TemplateRef _enemy1;
  TemplateRef _enemy2;
  TemplateRef _enemy3;
  TemplateRef _enemy4;
  TemplateRef _boss;
  int _firstWave = 0;
  EntityHandle _preview;
  std::vector<Ref<UIImage>> _previewIcons;
  bool _started = false;
  std::vector<TemplateRef> _nextFish;
  std::vector<int> _nextCounts;
  int _currentCount = 0;
  int _totalCount = 0;
  Ref<UILabel> _text;
  int _enemyCount = 0;
  std::vector<Ref<Wave>> waves;
  Vec3 _position;
  Vec3 _slideOut;
  Vec3 _destination;
  bool _isSlidingOut = false;
  // The label's own colour, as the level data gives it, which the fade scales.
  Color _restColor;
  // The running endless wave, one entry per fish in the order they come; refilled for every wave.
  std::vector<TemplateRef> _endlessWave;
};

}  // namespace tw::game
