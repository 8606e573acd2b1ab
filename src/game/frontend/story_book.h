#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"

namespace tw::game {

// The story told in panels, one shown at a time: the back and next buttons turn the page, a row
// of dots says where the reader is, and the last panel offers the way out (`_finish`) where the
// next button stood. Every opening starts at the first panel. Closing belongs to whoever shows
// the book (the level select, the encyclopedia): its buttons call their `HideStory`.
class StoryBook final : public Behaviour {
  TW_BEHAVIOUR(StoryBook)

 public:
  static void Describe(TypeBuilder<StoryBook>& type);

  // Bound to the next and back buttons; past either end they do nothing.
  void NextPanel();
  void PreviousPanel();

  int CurrentPanel() const { return _currentPanel; }
  int PanelCount() const { return static_cast<int>(_panels.size()); }

 protected:
  void OnEnable() override;

 private:
  void Show(int panel);

  std::vector<EntityHandle> _panels;
  EntityHandle _back;               // hidden on the first panel
  EntityHandle _next;               // hidden on the last
  EntityHandle _finish;             // shown on the last only; optional
  std::vector<Ref<UIImage>> _dots;  // one a panel; optional
  SpriteRef _dotCurrent;
  SpriteRef _dotOther;
  int _currentPanel = 0;
};

}  // namespace tw::game
