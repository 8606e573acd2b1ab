#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

// On the templates of boss fish: while at least one boss lives, the boss track plays as an
// overlay, and the track from before it returns when the last one is gone. The count is
// program-wide, so bosses destroyed with their scene bring it back down.
class BossMusic final : public Behaviour {
  TW_BEHAVIOUR(BossMusic)

 public:
  static void Describe(TypeBuilder<BossMusic>& type);
  static void Reset();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  static int BossCount() { return _bossCount; }
  // Never below 0; every boss that arrives asks for the overlay, the last one gone ends it.
  static void SetBossCount(int value);

  // Bookkeeping, not level data: only a boss that was counted takes itself off again, so one
  // destroyed before its first tick cannot end the music of another that still lives.
  bool _counted = false;

  static int _bossCount;
};

}  // namespace tw::game
