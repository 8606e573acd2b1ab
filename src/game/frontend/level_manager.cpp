#include "game/frontend/level_manager.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "engine/settings/settings_store.h"

namespace tw::game {

namespace {
constexpr const char* LevelLockKey = "LevelLock";
constexpr int ShortestSceneName = 3;  // a shorter entry ends the sequence of levels

// The length a UTF-16 string of the same text would have: characters beyond the basic plane
// take two units.
int Utf16Length(const std::string& utf8) {
  int units = 0;
  for (unsigned char byte : utf8) {
    if ((byte & 0xC0) != 0x80) ++units;  // a lead byte starts a character
    if (byte >= 0xF0) ++units;           // four-byte sequences become surrogate pairs
  }
  return units;
}

// A scene without the panel has nothing to show; one with it and no picture for the level is
// told so (the lint says the same before the game runs).
void ShowPicture(const Ref<UIImage>& image, const std::vector<SpriteRef>& pictures, int level, const char* field) {
  UIImage* target = image.Get();
  if (!target) return;
  if (static_cast<std::size_t>(level) >= pictures.size()) {
    Log::Error(std::string("LevelManager: ") + field + " has no picture for level " + std::to_string(level) +
               "; expected an entry for every scene of _sceneNames");
    return;
  }
  target->SetSprite(pictures[static_cast<std::size_t>(level)].Get());
}
}  // namespace

int LevelManager::_currentLevel = -1;

void LevelManager::Describe(TypeBuilder<LevelManager>& type) {
  type.Field("_sceneNames", &LevelManager::_sceneNames);
  type.Field("_failLevelImage", &LevelManager::_failLevelImage, Required{"the UIImage of the game-over panel"});
  type.Field("_passLevelImage", &LevelManager::_passLevelImage, Required{"the UIImage of the level-passed panel"});
  type.Field("_pauseLevelImage", &LevelManager::_pauseLevelImage, Required{"the UIImage of the pause menu"});
  type.Field("_images", &LevelManager::_images);
  type.Field("_imagesForPause", &LevelManager::_imagesForPause);
  type.Operation("OpenNextLevel", &LevelManager::OpenNextLevel);
}

void LevelManager::OnCreate() {
  const std::string& scene = Application::ActiveSceneName();
  const auto found = std::find(_sceneNames.begin(), _sceneNames.end(), scene);
  _currentLevel = found == _sceneNames.end() ? -1 : static_cast<int>(found - _sceneNames.begin());
  if (_currentLevel != -1) {
    ShowPicture(_failLevelImage, _images, _currentLevel, "_images");
    ShowPicture(_passLevelImage, _images, _currentLevel, "_images");
    ShowPicture(_pauseLevelImage, _imagesForPause, _currentLevel, "_imagesForPause");
  }
  Log::Info("Scene name : " + scene);
}

void LevelManager::MarkLevelPassed() {
  // Passing an early level again must not close the levels opened since.
  const int stored = SettingsStore::GetInt(LevelLockKey, 1);
  SettingsStore::SetInt(LevelLockKey, std::max(stored, _currentLevel + 2));
}

void LevelManager::OpenNextLevel() {
  const int next = _currentLevel + 1;
  if (next < 0 || static_cast<std::size_t>(next) >= _sceneNames.size()) return;
  const std::string& name = _sceneNames[static_cast<std::size_t>(next)];
  if (Utf16Length(name) < ShortestSceneName) return;
  if (!Application::CanLoadScene(name)) return;
  Application::LoadSceneInBackground(name);
}

void LevelManager::Reset() { _currentLevel = -1; }

TW_STATIC_RESET(LevelManager::Reset)

}  // namespace tw::game
