/*
 * Turns the pages of a panel book. Enabling the book and both turning buttons end in `Show`, which
 * sets panels, buttons and dots from one index, so they cannot drift apart. The turning methods
 * check the ends first, because `Show` itself takes any index as given.
 */
#include "game/frontend/story_book.h"

#include <cstddef>

#include "engine/core/entity.h"
#include "game/audio/music_controller.h"

namespace tw::game {

namespace {
void SetShown(const EntityHandle& handle, bool shown) {
  if (Entity* entity = handle.Get()) entity->SetActive(shown);
}
}  // namespace

void StoryBook::Describe(TypeBuilder<StoryBook>& type) {
  type.Field("_panels", &StoryBook::_panels);
  type.Field("_back", &StoryBook::_back, Required{"the button that turns back a panel"});
  type.Field("_next", &StoryBook::_next, Required{"the button that turns to the next panel"});
  type.Field("_finish", &StoryBook::_finish);
  type.Field("_dots", &StoryBook::_dots);
  type.Field("_dotCurrent", &StoryBook::_dotCurrent);
  type.Field("_dotOther", &StoryBook::_dotOther);
  type.StateField("_currentPanel", &StoryBook::_currentPanel);
  type.Operation("NextPanel", &StoryBook::NextPanel);
  type.Operation("PreviousPanel", &StoryBook::PreviousPanel);
}

// A reader who closed the book halfway opens it again at the beginning.
void StoryBook::OnEnable() { Show(0); }

void StoryBook::NextPanel() {
  // Tested before the sound, so a press at the end is silent. With 4 panels, index 3 gives 4 >= 4
  // and stops.
  if (_currentPanel + 1 >= PanelCount()) return;
  // A turn of the page sounds as the encyclopedia's tabs do.
  MusicController::PlaySound(InterfaceSound::Close);
  Show(_currentPanel + 1);
}

void StoryBook::PreviousPanel() {
  if (_currentPanel <= 0) return;
  MusicController::PlaySound(InterfaceSound::Close);
  Show(_currentPanel - 1);
}

// Sets every piece on or off rather than only the two panels that change, so it also corrects
// whatever state the scene was saved in.
void StoryBook::Show(int panel) {
  _currentPanel = panel;
  for (std::size_t i = 0; i < _panels.size(); ++i) SetShown(_panels[i], static_cast<int>(i) == panel);
  const bool last = panel + 1 >= PanelCount();
  SetShown(_back, panel > 0);
  SetShown(_next, !last);
  SetShown(_finish, last);
  for (std::size_t i = 0; i < _dots.size(); ++i) {
    if (UIImage* dot = _dots[i].Get()) dot->SetSprite((static_cast<int>(i) == panel ? _dotCurrent : _dotOther).Get());
  }
}

}  // namespace tw::game
