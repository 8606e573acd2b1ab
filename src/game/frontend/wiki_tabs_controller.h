#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"

namespace tw::game {

// The encyclopedia: one page per tab, shown by its icon, and the story page, which plays the
// story track over whatever played before. The four arrays are indexed by tab number alike.
class WikiTabsController final : public Behaviour {
  TW_BEHAVIOUR(WikiTabsController)

 public:
  static void Describe(TypeBuilder<WikiTabsController>& type);

  // Bound to each tab icon, with its tab number.
  void ChangeCurrentTab(int tab);
  void ShowStory();
  void HideStory();

  const std::vector<EntityHandle>& Icons() const { return _icon; }

 protected:
  void OnStart() override;

 private:
  void Select(int tab, bool selected);

  int _currentTab = 0;
  std::vector<EntityHandle> _tab;
  std::vector<EntityHandle> _icon;
  std::vector<SpriteRef> _selectedImage;
  std::vector<SpriteRef> _deselectedImage;
  EntityHandle _story;
};

}  // namespace tw::game
