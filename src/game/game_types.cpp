#include "game/game_types.h"

#include "engine/core/type_info.h"
#include "engine/data/lint_rules.h"
#include "game/audio/audio_controls.h"
#include "game/audio/audio_lint.h"
#include "game/audio/boss_music.h"
#include "game/audio/music_controller.h"
#include "game/frontend/enable_ceremony.h"
#include "game/frontend/frontend_lint.h"
#include "game/frontend/help_banners.h"
#include "game/frontend/level_banner.h"
#include "game/frontend/level_manager.h"
#include "game/frontend/temp_move_left.h"
#include "game/frontend/transition.h"
#include "game/frontend/water_pattern.h"

namespace tw::game {

void RegisterGameTypes() {
  // One line a behaviour type, by subsystem.

  // Audio.
  TypeRegistry::Add<MusicController>();
  TypeRegistry::Add<BossMusic>();
  TypeRegistry::Add<AudioControls>();
  LintRules::Add(LintAudio);

  // Front end.
  TypeRegistry::Add<LevelManager>();
  TypeRegistry::Add<Transition>();
  TypeRegistry::Add<HelpBanners>();
  TypeRegistry::Add<LevelBanner>();
  TypeRegistry::Add<EnableCeremony>();
  TypeRegistry::Add<WaterPattern>();
  TypeRegistry::Add<TempMoveLeft>();
  LintRules::Add(LintLevelPictures);
  LintRules::Add(LintTransitions);
}

}  // namespace tw::game
