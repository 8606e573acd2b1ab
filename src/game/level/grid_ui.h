#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"
#include "engine/render/sprite.h"
#include "game/enemies/wave_counter.h"
#include "game/grid/tile_controller.h"

namespace tw::game {

class BuildMenu;
enum class MusicTrack;
class DeleteMenu;
class Grid;

// The level controller: owns the state of a running level (before start, running, paused,
// ending, ended), sets the time scale, routes taps to the tiles and the two tile menus, sets the
// starting money and ends the level.
class GridUI : public TileController, public LastWaveListener {
  TW_BEHAVIOUR(GridUI)

 public:
  static constexpr float EndingSeconds = 3;  // game time between the end and its panel

  static void Describe(TypeBuilder<GridUI>& type);

  // Buttons.
  void PauseButton();
  void SpeedButton();
  void ReloadScene();
  void ReturnToMenu();
  void ReturnToLevelSelect();
  void OpenWiki();
  void CloseWiki();
  void Exit();

  // Called by the base, the wave counter and the menus.
  void GameOver();
  void LevelPass() override;
  void ActivateGrid() override;
  void GetPair(Grid* first) override;
  void SetSpeed();
  TemplateRef SmokeEffectPrefab() const override { return _smokeEffectPrefab; }

  // Money, through the level's purse.
  void CountTowerBuild(int price);
  void CountTowerDestroy(int price);
  void IncreasePopCap();
  void AddMoney(int money);
  int GetCurrentMoney() const;
  bool HasTwoEnergy() const;

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  void CheckForInputEvents();
  void ProcessTheEvent(Vec2 screenPoint);
  bool PointIsOnOppositeSide(Vec2 worldPoint) const;
  void OpenMenu(Grid* tile);
  // Leaves the level for the menu or the level select.
  void LeaveFor(const char* scene);
  void EndLevel(MusicTrack music);
  // The stars of a pass by the base's health left, and in the endless level the wave reached:
  // kept for the end panel and stored where they beat the level's records.
  void KeepStars();
  void KeepEndlessWave();
  void CloseMenus();
  Routine FinishGameOver();
  Routine FinishLevelPass();

  std::vector<int> _popCap;
  TemplateRef _smokeEffectPrefab;
  Ref<WaveCounter> _waveCounter;
  bool _aMenuIsOpen = false;
  bool _menuOnRight = false;
  bool _waitingForPair = false;
  Ref<BuildMenu> _buildMenu;
  Ref<DeleteMenu> _deleteMenu;
  bool _isPaused = false;
  bool _isAccelerated = false;
  bool _gameOver = false;
  bool _pauseMenuOpen = false;
  bool _hasStarted = false;
  EntityHandle _pauseMenu;
  EntityHandle _gameOverDisplay;
  EntityHandle _levelPassDisplay;
  EntityHandle _buildMenuObject;
  EntityHandle _sellMenuObject;
  EntityHandle _wikiScreen;
  EntityHandle _transition;
  SpriteRef _pauseSprite;
  SpriteRef _playSprite;
  EntityHandle _pausePlayGO;
  EntityHandle _pausePlayGlowGO;
  SpriteRef _speed1Sprite;
  SpriteRef _speed2Sprite;
  EntityHandle _speedyGO;
};

}  // namespace tw::game
