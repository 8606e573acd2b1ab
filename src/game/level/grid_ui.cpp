#include "game/level/grid_ui.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/trigger_area.h"
#include "engine/physics/trigger_system.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/audio/music_controller.h"
#include "game/enemies/smoke.h"
#include "game/enemies/wave_counter.h"
#include "game/frontend/help_banners.h"
#include "game/frontend/level_manager.h"
#include "game/frontend/level_records.h"
#include "game/frontend/transition.h"
#include "game/grid/build_menu.h"
#include "game/grid/delete_menu.h"
#include "game/grid/grid.h"
#include "game/level/bar_panel.h"
#include "game/level/base.h"
#include "game/shared/purse.h"
#include "game/towers/tower_price_book.h"

namespace tw::game {

namespace {

constexpr int PopCapIncrease = 20;

void Show(EntityHandle handle, bool shown) {
  if (Entity* entity = handle.Get()) entity->SetActive(shown);
}

void ShowSprite(EntityHandle button, const SpriteRef& sprite) {
  if (Entity* entity = button.Get()) {
    if (UIImage* image = entity->GetBehaviour<UIImage>()) image->SetSprite(sprite.Get());
  }
}

}  // namespace

void GridUI::Describe(TypeBuilder<GridUI>& type) {
  type.Field("_popCap", &GridUI::_popCap);
  type.Field("_smokeEffectPrefab", &GridUI::_smokeEffectPrefab,
             Carrying<Smoke>{"the puff left where a tower goes would never drift off or go, and would pile up over the next "
                             "tower"});
  type.StateField("_waveCounter", &GridUI::_waveCounter);
  type.StateField("_aMenuIsOpen", &GridUI::_aMenuIsOpen);
  type.StateField("_menuOnRight", &GridUI::_menuOnRight);
  type.StateField("_waitingForPair", &GridUI::_waitingForPair);
  type.StateField("_buildMenu", &GridUI::_buildMenu);
  type.StateField("_deleteMenu", &GridUI::_deleteMenu);
  type.StateField("_isPaused", &GridUI::_isPaused);
  type.StateField("_isAccelerated", &GridUI::_isAccelerated);
  type.StateField("_gameOver", &GridUI::_gameOver);
  type.StateField("_pauseMenuOpen", &GridUI::_pauseMenuOpen);
  type.StateField("_hasStarted", &GridUI::_hasStarted);
  // Entities the controller shows, hides or paints: without one, a button or a panel of the level
  // would silently do nothing.
  type.Field("_pauseMenu", &GridUI::_pauseMenu, Required{});
  type.Field("_gameOverDisplay", &GridUI::_gameOverDisplay, Required{});
  type.Field("_levelPassDisplay", &GridUI::_levelPassDisplay, Required{});
  type.Field("_buildMenuObject", &GridUI::_buildMenuObject, Required{});
  type.Field("_sellMenuObject", &GridUI::_sellMenuObject, Required{});
  type.Field("_wikiScreen", &GridUI::_wikiScreen, Required{});
  type.Field("_transition", &GridUI::_transition, Required{});
  type.Field("_pauseSprite", &GridUI::_pauseSprite);
  type.Field("_playSprite", &GridUI::_playSprite);
  type.Field("_pausePlayGO", &GridUI::_pausePlayGO, Required{});
  type.Field("_pausePlayGlowGO", &GridUI::_pausePlayGlowGO, Required{});
  type.Field("_speed1Sprite", &GridUI::_speed1Sprite);
  type.Field("_speed2Sprite", &GridUI::_speed2Sprite);
  type.Field("_speedyGO", &GridUI::_speedyGO, Required{});

  type.Operation("PauseButton", &GridUI::PauseButton);
  type.Operation("SpeedButton", &GridUI::SpeedButton);
  type.Operation("ReloadScene", &GridUI::ReloadScene);
  type.Operation("ReturnToMenu", &GridUI::ReturnToMenu);
  type.Operation("ReturnToLevelSelect", &GridUI::ReturnToLevelSelect);
  type.Operation("OpenWiki", &GridUI::OpenWiki);
  type.Operation("CloseWiki", &GridUI::CloseWiki);
  type.Operation("Exit", &GridUI::Exit);
  type.Operation("GameOver", &GridUI::GameOver);
  type.Operation("LevelPass", &GridUI::LevelPass);
  type.Operation("ActivateGrid", &GridUI::ActivateGrid);
  type.Operation("IncreasePopCap", &GridUI::IncreasePopCap);
  type.Operation("AddMoney", &GridUI::AddMoney);
}

void GridUI::OnStart() {
  LevelRecords::BeginRun();
  const int level = LevelManager::CurrentLevel();
  if (level >= 0 && level < static_cast<int>(_popCap.size())) {
    Purse::StartWith(_popCap[level]);
  } else {
    // The lint demands an entry for every level; should one slip through, say which is missing.
    Log::Error("GridUI: _popCap has no starting money for level index " + std::to_string(level) + " (it has " +
               std::to_string(_popCap.size()) + " entries); starting with 0");
    Purse::StartWith(0);
  }

  if (Entity* object = _buildMenuObject.Get()) _buildMenu = object->GetBehaviour<BuildMenu>();
  if (Entity* object = _sellMenuObject.Get()) _deleteMenu = object->GetBehaviour<DeleteMenu>();
  _waveCounter = GetScene()->FindBehaviour<WaveCounter>();

  Show(_buildMenuObject, false);
  Show(_sellMenuObject, false);
  Show(_pauseMenu, false);
  Show(_gameOverDisplay, false);
  Show(_levelPassDisplay, false);

  _isPaused = true;
  SetSpeed();
  Show(_transition, true);
  MusicController::ChangeMusic(MusicTrack::Level);
}

void GridUI::OnTick() {
  // Once the money cannot buy even the cheapest tower, waiting for the player is pointless.
  if (!_hasStarted && !Purse::CanAfford(TowerPriceBook::CheapestBuildPrice())) PauseButton();

  // A phone call or a switched app must not cost the player fish: hold a running level.
  if (Input::FocusLost() && _hasStarted && !_isPaused && !_gameOver) PauseButton();

  CheckForInputEvents();
}

void GridUI::SetSpeed() {
  if (_isAccelerated) {
    Time::SetScale(3);
    ShowSprite(_speedyGO, _speed1Sprite);
  } else {
    Time::SetScale(1);
    ShowSprite(_speedyGO, _speed2Sprite);
  }
  if (_isPaused) {
    Time::SetScale(0);
    ShowSprite(_pausePlayGO, _playSprite);
  } else {
    ShowSprite(_pausePlayGO, _pauseSprite);
  }
  // Before the first start the scene's animations play at half speed; no fish is out yet.
  if (!_hasStarted) Time::SetScale(0.5f);
}

void GridUI::PauseButton() {
  if (_gameOver) return;
  if (_isPaused) {
    MusicController::PlaySound(InterfaceSound::Close);
    if (!_hasStarted) {
      HelpBanners::ShowWavesBanner();
      _hasStarted = true;
      Show(_pausePlayGlowGO, false);
      if (WaveCounter* counter = _waveCounter.Get()) {
        counter->StartWaves();
      } else {
        Log::Error("GridUI: the scene has no WaveCounter to start the waves");
      }
      Log::Info("has started");
    }
    MusicController::ResumeSfx();
    _pauseMenuOpen = false;
    _isPaused = false;
    Show(_pauseMenu, false);
    Show(_wikiScreen, false);
  } else {
    MusicController::PlaySound(InterfaceSound::Open);
    MusicController::PauseSfx();
    // A tile menu left open beside the pause menu would still build and sell while the level is held.
    if (_aMenuIsOpen) CloseMenus();
    _pauseMenuOpen = true;
    _isPaused = true;
    Show(_pauseMenu, true);
  }
  SetSpeed();
}

// Refused once the level has ended: applying the speed rule then would set the time scale to 0
// and freeze the 3-second wait in game time, so the end panel would never appear.
void GridUI::SpeedButton() {
  if (_gameOver) return;
  MusicController::PlaySound(InterfaceSound::Close);
  MusicController::PlaySound(_isAccelerated ? InterfaceSound::Close : InterfaceSound::TripleSpeedOn);
  _isAccelerated = !_isAccelerated;
  SetSpeed();
}

void GridUI::CheckForInputEvents() {
  if (_gameOver || _pauseMenuOpen || !Transition::IsClosed() || !Input::PointerWentDown()) return;
  // A press on the interface (a button, the bar, an open menu's panel) is the interface's alone:
  // the tiles beneath hear only what nothing shown took.
  const Vec2 screenPoint = Input::PointerScreenPosition();
  if (GetScene()->System<UISystem>().TakesPressAt(screenPoint)) return;
  ProcessTheEvent(screenPoint);
  Grid::StopEmphasis();
}

void GridUI::ProcessTheEvent(Vec2 screenPoint) {
  const Vec2 point = Camera::ScreenToWorld(*GetScene(), screenPoint);
  if (_aMenuIsOpen && PointIsOnOppositeSide(point)) {
    CloseMenus();
    return;
  }
  // Handles, not pointers: handling one tile may destroy what stands on another.
  std::vector<EntityHandle> hits;
  for (TriggerArea* area : OverlapPoint(*GetScene(), point)) hits.push_back(area->GetEntity()->Handle());
  bool metATile = false;
  for (EntityHandle hit : hits) {
    Entity* entity = hit.Get();
    if (!entity) continue;
    Grid* tile = entity->GetBehaviour<Grid>();
    if (!tile || _aMenuIsOpen) continue;
    metATile = true;
    if (!_waitingForPair) {
      OpenMenu(tile);
    } else if (tile->IsAnimated()) {
      if (BuildMenu* menu = _buildMenu.Get()) menu->CompletePair(tile);
    } else {
      if (BuildMenu* menu = _buildMenu.Get()) menu->AbortPair();
    }
  }
  // The pair keeps waiting for a tap on the water; say how to finish or cancel it.
  if (_waitingForPair && !metATile) HelpBanners::ShowPairHint();
}

// The side opposite the menu is the half that holds the menu's tile; x = 0 belongs to neither.
bool GridUI::PointIsOnOppositeSide(Vec2 worldPoint) const { return _menuOnRight ? worldPoint.x < 0 : worldPoint.x > 0; }

void GridUI::OpenMenu(Grid* tile) {
  MusicController::PlaySound(InterfaceSound::Open);
  if (tile->HasTower()) {
    if (DeleteMenu* menu = _deleteMenu.Get()) menu->Open(tile);
  } else {
    if (BuildMenu* menu = _buildMenu.Get()) menu->Open(tile);
  }
  _aMenuIsOpen = true;
  _menuOnRight = tile->OnLeft();
}

void GridUI::CloseMenus() {
  if (BuildMenu* menu = _buildMenu.Get()) menu->CleanUp();
  if (DeleteMenu* menu = _deleteMenu.Get()) menu->CleanUp();
}

void GridUI::GameOver() {
  if (_gameOver) return;
  KeepEndlessWave();
  EndLevel(MusicTrack::LevelLost);
  StartRoutine(FinishGameOver());
}

void GridUI::LevelPass() {
  if (_gameOver) return;
  LevelManager::MarkLevelPassed();
  KeepStars();
  EndLevel(MusicTrack::LevelPassed);
  StartRoutine(FinishLevelPass());
}

// The time scale is left as it is: the level goes on moving behind the ending music.
void GridUI::EndLevel(MusicTrack music) {
  MusicController::ChangeMusic(music);
  _gameOver = true;
  _isPaused = true;
  MusicController::EndSfx();
  if (_aMenuIsOpen) CloseMenus();
}

void GridUI::KeepStars() {
  // Without a base nothing measures the pass; the card shows no stars rather than made-up ones.
  const Base* base = GetScene()->FindBehaviour<Base>();
  if (!base) return;
  LevelRecords::KeepStars(Application::ActiveSceneName(), LevelRecords::StarsFor(BarPanel::Health(), base->FullHealth()));
}

void GridUI::KeepEndlessWave() {
  // Before the start no wave has been reached; the counter shows the running one counting from 1.
  const WaveCounter* counter = _waveCounter.Get();
  if (!counter || !counter->Endless() || !_hasStarted) return;
  LevelRecords::KeepWave(Application::ActiveSceneName(), counter->CurrentCount() + 1);
}

Routine GridUI::FinishGameOver() {
  co_await WaitSeconds(EndingSeconds);
  SetSpeed();
  // The towers went on for these seconds and may have started a noise again; held, they would
  // never end it, and it would hum on over the panel.
  MusicController::EndSfx();
  Show(_gameOverDisplay, true);
}

Routine GridUI::FinishLevelPass() {
  co_await WaitSeconds(EndingSeconds);
  SetSpeed();
  MusicController::EndSfx();  // as above
  Show(_levelPassDisplay, true);
}

void GridUI::ActivateGrid() {
  // The pair is done with, one way or the other: its hint would only mislead now.
  if (_waitingForPair) HelpBanners::HidePairHint();
  _aMenuIsOpen = false;
  _waitingForPair = false;
}

// The hint comes at once, naming what to tap next, rather than after a tap that went astray.
void GridUI::GetPair(Grid*) {
  _aMenuIsOpen = false;
  _waitingForPair = true;
  HelpBanners::KeepPairHint();
}

// Every way out asks first whether its scene can be loaded: a missing one is refused with its
// error before the sounds, music or time scale change, so the player stays in a working level.
void GridUI::ReloadScene() {
  // A copy: the load replaces the name it was read from.
  const std::string scene = Application::ActiveSceneName();
  if (!Application::CanLoadScene(scene)) return;
  KeepEndlessWave();
  MusicController::EndSfx();
  MusicController::PlaySound(InterfaceSound::Close);
  Application::LoadScene(scene);
}

void GridUI::ReturnToMenu() { LeaveFor("Menu"); }

void GridUI::ReturnToLevelSelect() { LeaveFor("LevelSelect"); }

void GridUI::LeaveFor(const char* scene) {
  if (!Application::CanLoadScene(scene)) return;
  KeepEndlessWave();
  MusicController::EndSfx();
  Time::SetScale(1);
  MusicController::ChangeMusic(MusicTrack::Menu);
  Application::LoadScene(scene);
}

void GridUI::Exit() {
  KeepEndlessWave();
  MusicController::PlaySound(InterfaceSound::Close);
  Application::Quit();
}

void GridUI::OpenWiki() {
  MusicController::PlaySound(InterfaceSound::Open);
  Show(_pauseMenu, false);
  Show(_wikiScreen, true);
}

void GridUI::CloseWiki() {
  MusicController::PlaySound(InterfaceSound::Open);
  Show(_pauseMenu, true);
  Show(_wikiScreen, false);
}

void GridUI::CountTowerBuild(int price) { Purse::Spend(price); }

void GridUI::CountTowerDestroy(int price) { Purse::Earn(price); }

void GridUI::IncreasePopCap() { Purse::Earn(PopCapIncrease); }

void GridUI::AddMoney(int money) { Purse::Earn(money); }

int GridUI::GetCurrentMoney() const { return Purse::Balance(); }

bool GridUI::HasTwoEnergy() const { return Purse::CanAfford(2); }

}  // namespace tw::game
