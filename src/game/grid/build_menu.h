#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/template.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "game/towers/tower_types.h"

namespace tw::game {

class Grid;
class TileController;

// The panel that opens on an empty tile: the four tower kinds with their icons and price tags,
// each offered only where the level has it and the money covers it. The laser tower is built as a
// pair: the first tap places one tower and lights the free partner tiles; the controller hands the
// next tap on a tile back here, which completes the pair or aborts it. A press on a kind's button
// shows that kind's reach on the tile until the menu closes or another kind is pressed: the
// circle of a harpoon or tesla tower, the roads a hatch tower serves, the free partners of a pair.
class BuildMenu : public Behaviour {
  TW_BEHAVIOUR(BuildMenu)

 public:
  // The kinds' prices and their slots in the picture arrays are the price book's (tower_price_book.h).
  static constexpr float LaserRaise = 0.125f;  // both laser towers stand this far above their tiles
  static constexpr float PanelInset = 80;
  static constexpr float PanelWidth = 650;

  static void Describe(TypeBuilder<BuildMenu>& type);

  // The four tower templates with their field names and the kind each must build (for the lint).
  template <class Visit> void ForEachTowerTemplate(Visit visit) const {
    for (const KindFields& fields : Kinds) visit(fields.prefabField, this->*fields.prefab, fields.kind);
  }

  void Open(Grid* tile);
  // Closes the menu if it is shown; nothing when it is hidden.
  void CleanUp();
  // The panel's close button: the closing sound, then CleanUp().
  void Exit();
  void BuildHarpoonTower();
  void BuildHatchTower();
  void BuildTeslaTower();
  // The first tower of a laser pair; nothing is charged until the second stands.
  void BuildLaserTower();
  // The lit partner tile of a pending pair was tapped: the second tower, and the charge.
  void CompletePair(Grid* tile);
  // Another tile was tapped while a pair was pending: the first tower goes, nothing is charged.
  void AbortPair();

  // The kind whose reach is shown on the tile; Empty for none.
  TowerTypes Previewing() const { return static_cast<TowerTypes>(_previewing); }

 protected:
  void OnCreate() override;
  void OnTick() override;
  void OnDisable() override;

 private:
  // What the menu's data holds for one kind: its tower, whether the level offers it, its button
  // and the lock over its name.
  struct KindFields {
    TowerTypes kind;
    const char* prefabField;
    TemplateRef BuildMenu::*prefab;
    bool BuildMenu::*enabled;  // null: every level offers the kind, and it is never locked
    Ref<UIButton> BuildMenu::*button;
    const char* lockText;  // the child whose picture is the lock
    bool builtInPairs;     // offered only on a tile with a free partner
  };
  static const KindFields Kinds[4];

  // The level has the kind and its tower exists in the data.
  bool Has(const KindFields& fields) const;
  void SetLocked(const std::string& textName, bool ifEnabled);
  void EnabledVisuals(int tower);
  void DisabledVisuals(int tower);
  void ShowVisuals(int tower, const std::vector<SpriteRef>& icons, const std::vector<SpriteRef>& prices);
  void Offer(UIButton* button, TowerTypes kind, bool offered);
  void BasicTowerBuild(const TemplateRef& source, TowerTypes kind);
  Entity* Place(const TemplateRef& source, const Grid& tile, float raise);
  TileController* Controller();
  void Preview(const KindFields& fields);
  void HidePreview();

  TemplateRef _harpoonPrefab;
  TemplateRef _hatchPrefab;
  TemplateRef _laserPrefab;
  TemplateRef _teslaPrefab;
  bool _enableHatchTowers = false;
  bool _enableLaserTowers = false;
  bool _enableTeslaTowers = false;
  Ref<UIButton> _harpoonTowerButton;
  Ref<UIButton> _hatchTowerButton;
  Ref<UIButton> _laserTowerButton;
  Ref<UIButton> _teslaTowerButton;
  SpriteRef _lockedSprite;
  std::vector<Ref<UIImage>> _priceTags;
  std::vector<Ref<UIImage>> _towerIcons;
  std::vector<SpriteRef> _enabledTowerSprites;
  std::vector<SpriteRef> _disabledTowerSprites;
  std::vector<SpriteRef> _enabledPriceSprites;
  std::vector<SpriteRef> _disabledPriceSprites;
  EntityHandle _firstTower;
  Ref<Grid> _firstGrid;
  Ref<Grid> _gridTemp;
  Ref<TileController> _gridUI;
  // Level data: what a circle or road reach is shown with (a RangePreview). The rest is state.
  TemplateRef _rangePreviewPrefab;
  int _previewing = 0;  // the TowerTypes number of the kind shown; 0 (Empty) for none
  EntityHandle _preview;
  std::vector<Ref<Grid>> _litPartners;
};

}  // namespace tw::game
