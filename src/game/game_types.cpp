/*
 * Fills the tables the engine works from: behaviour types go to the type registry, check functions
 * to the lint rules, and one settings key gets its merge rule. All three are reached through
 * static calls, so the function keeps no state and returns nothing. Each behaviour is added as a
 * template argument and each check as a plain function.
 */
#include "game/game_types.h"

#include "engine/core/type_info.h"
#include "engine/data/lint_rules.h"
#include "engine/settings/settings_store.h"
#include "game/audio/audio_controls.h"
#include "game/audio/audio_lint.h"
#include "game/audio/boss_music.h"
#include "game/audio/music_controller.h"
#include "game/enemies/armour_sign.h"
#include "game/enemies/destroy_boundary.h"
#include "game/enemies/enemies_lint.h"
#include "game/enemies/enemy.h"
#include "game/enemies/explosion_destroy.h"
#include "game/enemies/health_bar.h"
#include "game/enemies/reward_pop.h"
#include "game/enemies/route.h"
#include "game/enemies/smoke.h"
#include "game/enemies/wave.h"
#include "game/enemies/wave_counter.h"
#include "game/frontend/enable_ceremony.h"
#include "game/frontend/fish_facts.h"
#include "game/frontend/frontend_lint.h"
#include "game/frontend/help_banners.h"
#include "game/frontend/kind_banner.h"
#include "game/frontend/level_banner.h"
#include "game/frontend/level_manager.h"
#include "game/frontend/level_record_card.h"
#include "game/frontend/level_result.h"
#include "game/frontend/level_select_screen.h"
#include "game/frontend/main_menu_buttons.h"
#include "game/frontend/main_menu_up.h"
#include "game/frontend/options_screen.h"
#include "game/frontend/scene_changer.h"
#include "game/frontend/star_row.h"
#include "game/frontend/story_book.h"
#include "game/frontend/temp_move_left.h"
#include "game/frontend/tower_facts.h"
#include "game/frontend/transition.h"
#include "game/frontend/water_pattern.h"
#include "game/frontend/wiki_tabs_controller.h"
#include "game/grid/build_menu.h"
#include "game/grid/delete_menu.h"
#include "game/grid/grid.h"
#include "game/grid/grid_lint.h"
#include "game/grid/range_preview.h"
#include "game/level/bar_panel.h"
#include "game/level/base.h"
#include "game/level/grid_ui.h"
#include "game/level/level_lint.h"
#include "game/level/safe_area_lint.h"
#include "game/maps/map_lint.h"
#include "game/towers/hatch.h"
#include "game/towers/hatch_tower.h"
#include "game/towers/laser_piece.h"
#include "game/towers/laser_projectile.h"
#include "game/towers/paired_tower.h"
#include "game/towers/projectile.h"
#include "game/towers/tesla_tower.h"
#include "game/towers/tower.h"
#include "game/towers/towers_lint.h"

namespace tw::game {

// There is no guard against a second run here, so calling it once is up to the caller. A new
// behaviour takes two edits in this file: its header above and its line in the group it belongs
// to.
void RegisterGameTypes() {
  // One line a behaviour type, by subsystem.

  // Level play.
  TypeRegistry::Add<GridUI>();
  TypeRegistry::Add<BarPanel>();
  TypeRegistry::Add<Base>();
  // The function is handed over, not called: no check runs while the tables are being filled.
  LintRules::Add(LintLevelControllers);
  LintRules::Add(LintSafeArea);
  LintRules::Add(LintBases);

  // Tiles and construction.
  TypeRegistry::Add<Grid>();
  TypeRegistry::Add<BuildMenu>();
  TypeRegistry::Add<DeleteMenu>();
  // BuildMenu puts a copy of its preview template on the tile and asks it for this type. A
  // template without one shows no circle or roads, while the partner tiles of a pair light up
  // without it.
  TypeRegistry::Add<RangePreview>();
  // Grid passes over a partner entity that carries no Grid, so in play a wrong link shows only as
  // a tile that stays unlit. Such slips have to be found in the data.
  LintRules::Add(LintTiles);
  // The tile menus tolerate arrays that are too short. With three sprites and price slot 3, 3 < 3
  // fails: BuildMenu leaves the old picture standing and DeleteMenu sets a null sprite, neither
  // with a message.
  LintRules::Add(LintTileMenus);
  // The levels drawn as maps: each scene still matches its map.
  LintRules::AddFileRule(LintLevelMaps);

  // Enemies and waves.
  TypeRegistry::Add<Route>();
  TypeRegistry::Add<Enemy>();
  TypeRegistry::Add<Wave>();
  TypeRegistry::Add<WaveCounter>();
  TypeRegistry::Add<Smoke>();
  TypeRegistry::Add<ExplosionDestroy>();
  TypeRegistry::Add<HealthBar>();
  TypeRegistry::Add<ArmourSign>();
  TypeRegistry::Add<RewardPop>();
  TypeRegistry::Add<DestroyBoundary>();
  LintRules::Add(LintRoutes);
  LintRules::Add(LintWaves);

  // Towers and projectiles.
  TypeRegistry::Add<Tower>();
  TypeRegistry::Add<Projectile>();
  // Tiles and menus ask a placed tower for its TowerKind, not for one of the classes in this
  // group, and TowerKind has no line of its own here.
  TypeRegistry::Add<HatchTower>();
  TypeRegistry::Add<Hatch>();
  TypeRegistry::Add<PairedTower>();
  TypeRegistry::Add<LaserPiece>();
  TypeRegistry::Add<LaserProjectile>();
  TypeRegistry::Add<TeslaTower>();
  LintRules::Add(LintTowers);

  // Audio.
  TypeRegistry::Add<MusicController>();
  TypeRegistry::Add<BossMusic>();
  TypeRegistry::Add<AudioControls>();
  LintRules::Add(LintAudio);

  // Front end.
  TypeRegistry::Add<LevelManager>();
  TypeRegistry::Add<Transition>();
  TypeRegistry::Add<HelpBanners>();
  TypeRegistry::Add<KindBanner>();
  TypeRegistry::Add<LevelBanner>();
  TypeRegistry::Add<EnableCeremony>();
  TypeRegistry::Add<WaterPattern>();
  TypeRegistry::Add<TempMoveLeft>();
  // LevelLockKey, the settings key given a merge rule at the end of this function, belongs to this
  // screen. With 4 in one copy and 7 in the other, 7 is kept.
  TypeRegistry::Add<LevelSelectScreen>();
  TypeRegistry::Add<MainMenuButtons>();
  TypeRegistry::Add<MainMenuUP>();
  TypeRegistry::Add<OptionsScreen>();
  TypeRegistry::Add<WikiTabsController>();
  TypeRegistry::Add<SceneChanger>();
  TypeRegistry::Add<TowerFacts>();
  TypeRegistry::Add<FishFacts>();
  TypeRegistry::Add<StarRow>();
  TypeRegistry::Add<LevelRecordCard>();
  TypeRegistry::Add<LevelResult>();
  TypeRegistry::Add<StoryBook>();
  LintRules::Add(LintLevelPictures);
  LintRules::Add(LintTransitions);
  LintRules::Add(LintSceneNames);
  LintRules::Add(LintLevelSelect);
  LintRules::Add(LintMenus);
  // Progress only grows: two copies of the game on one settings file keep the further one's.
  SettingsStore::SetMerge(LevelSelectScreen::LevelLockKey, SettingsStore::KeepHigher);
}

}  // namespace tw::game
