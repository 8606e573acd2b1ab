/*
 * Switches encyclopedia pages by index and lays the story over them. Pages, icons and the two
 * sprite lists are parallel, so one tab number picks from all four, and `_currentTab` remembers
 * which page to hide at the next change. The story is separate: it has its own entity and music
 * and leaves the current tab alone.
 */
#include "game/frontend/wiki_tabs_controller.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/ui/ui_image.h"
#include "game/audio/music_controller.h"

namespace tw::game {

namespace {

// Gives null for a negative or too large index, so callers test a pointer instead of the list's
// size.
template <class T> const T* At(const std::vector<T>& items, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < items.size() ? &items[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

void WikiTabsController::Describe(TypeBuilder<WikiTabsController>& type) {
  type.StateField("_currentTab", &WikiTabsController::_currentTab);
  type.Field("_tab", &WikiTabsController::_tab);
  type.Field("_icon", &WikiTabsController::_icon);
  type.Field("_selectedImage", &WikiTabsController::_selectedImage);
  type.Field("_deselectedImage", &WikiTabsController::_deselectedImage);
  type.Field("_story", &WikiTabsController::_story, Required{"the story page"});
  type.Operation("ChangeCurrentTab", &WikiTabsController::ChangeCurrentTab);
  type.Operation("ShowStory", &WikiTabsController::ShowStory);
  type.Operation("HideStory", &WikiTabsController::HideStory);
}

// The scene shows the other pages hidden and their icons unselected; only tab 0 is chosen here.
void WikiTabsController::OnStart() {
  _currentTab = 0;
  Select(_currentTab, true);
}

// Each list is checked by itself: a tab without an icon or sprite still has its page switched.
void WikiTabsController::Select(int tab, bool selected) {
  if (const EntityHandle* page = At(_tab, tab); page && page->Get()) page->Get()->SetActive(selected);
  const EntityHandle* icon = At(_icon, tab);
  UIImage* image = icon && icon->Get() ? icon->Get()->GetBehaviour<UIImage>() : nullptr;
  if (const SpriteRef* sprite = At(selected ? _selectedImage : _deselectedImage, tab); image && sprite)
    image->SetSprite(sprite->Get());
}

void WikiTabsController::ChangeCurrentTab(int tab) {
  // Rejected before the sound and before anything is deselected, so a bad number leaves the
  // current page up.
  if (!At(_tab, tab)) {
    Log::Error("WikiTabsController on '" + GetEntity()->Path() + "': no tab " + std::to_string(tab) + "; it has " +
               std::to_string(_tab.size()));
    return;
  }
  // A turn of the page sounds like the menus' lighter "close".
  MusicController::PlaySound(InterfaceSound::Close);
  // Must run while `_currentTab` still names the old page. Choosing the open tab again hides it
  // and shows it at once, ending selected.
  Select(_currentTab, false);
  _currentTab = tab;
  Select(_currentTab, true);
}

void WikiTabsController::ShowStory() {
  MusicController::OverlayMusic(MusicTrack::Story);
  if (Entity* story = _story.Get()) story->SetActive(true);
}

void WikiTabsController::HideStory() {
  // Names the same track as `ShowStory`, so the two calls pair up.
  MusicController::EndOverlayMusic(MusicTrack::Story);
  if (Entity* story = _story.Get()) story->SetActive(false);
}

}  // namespace tw::game
