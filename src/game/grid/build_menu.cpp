#include "game/grid/build_menu.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/trigger_area.h"
#include "engine/ui/ui_rect.h"
#include "game/audio/music_controller.h"
#include "game/grid/grid.h"
#include "game/grid/menu_panel.h"
#include "game/grid/picture_labels.h"
#include "game/grid/range_preview.h"
#include "game/grid/tile_controller.h"
#include "game/shared/found_once.h"
#include "game/shared/purse.h"
#include "game/towers/tower_kind.h"
#include "game/towers/tower_price_book.h"

namespace tw::game {

void BuildMenu::Describe(TypeBuilder<BuildMenu>& type) {
  type.Field("_harpoonPrefab", &BuildMenu::_harpoonPrefab);
  type.Field("_hatchPrefab", &BuildMenu::_hatchPrefab);
  type.Field("_laserPrefab", &BuildMenu::_laserPrefab);
  type.Field("_teslaPrefab", &BuildMenu::_teslaPrefab);
  type.Field("_enableHatchTowers", &BuildMenu::_enableHatchTowers);
  type.Field("_enableLaserTowers", &BuildMenu::_enableLaserTowers);
  type.Field("_enableTeslaTowers", &BuildMenu::_enableTeslaTowers);
  type.Field("_harpoonTowerButton", &BuildMenu::_harpoonTowerButton);
  type.Field("_hatchTowerButton", &BuildMenu::_hatchTowerButton);
  type.Field("_laserTowerButton", &BuildMenu::_laserTowerButton);
  type.Field("_teslaTowerButton", &BuildMenu::_teslaTowerButton);
  type.Field("_lockedSprite", &BuildMenu::_lockedSprite);
  type.Field("_priceTags", &BuildMenu::_priceTags);
  type.Field("_towerIcons", &BuildMenu::_towerIcons);
  type.Field("_enabledTowerSprites", &BuildMenu::_enabledTowerSprites);
  type.Field("_disabledTowerSprites", &BuildMenu::_disabledTowerSprites);
  type.Field("_enabledPriceSprites", &BuildMenu::_enabledPriceSprites);
  type.Field("_disabledPriceSprites", &BuildMenu::_disabledPriceSprites);
  type.StateField("_firstTower", &BuildMenu::_firstTower);
  type.StateField("_firstGrid", &BuildMenu::_firstGrid);
  type.StateField("_gridTemp", &BuildMenu::_gridTemp);
  type.StateField("_gridUI", &BuildMenu::_gridUI);
  type.Field("_rangePreviewPrefab", &BuildMenu::_rangePreviewPrefab,
             Carrying<RangePreview>{"a pressed kind's range could not be shown on the tile", true});
  type.StateField("_previewing", &BuildMenu::_previewing);
  type.StateField("_preview", &BuildMenu::_preview);
  type.StateField("_litPartners", &BuildMenu::_litPartners);
  type.Operation("CleanUp", &BuildMenu::CleanUp);
  type.Operation("Exit", &BuildMenu::Exit);
  type.Operation("BuildHarpoonTower", &BuildMenu::BuildHarpoonTower);
  type.Operation("BuildHatchTower", &BuildMenu::BuildHatchTower);
  type.Operation("BuildTeslaTower", &BuildMenu::BuildTeslaTower);
  type.Operation("BuildLaserTower", &BuildMenu::BuildLaserTower);
}

const BuildMenu::KindFields BuildMenu::Kinds[4] = {
    {TowerTypes::HarpoonTower, "_harpoonPrefab", &BuildMenu::_harpoonPrefab, nullptr, &BuildMenu::_harpoonTowerButton,
     nullptr, false},
    {TowerTypes::HatchTower, "_hatchPrefab", &BuildMenu::_hatchPrefab, &BuildMenu::_enableHatchTowers,
     &BuildMenu::_hatchTowerButton, "TowerText2", false},
    {TowerTypes::LaserTower, "_laserPrefab", &BuildMenu::_laserPrefab, &BuildMenu::_enableLaserTowers,
     &BuildMenu::_laserTowerButton, "TowerText3", true},
    {TowerTypes::TeslaTower, "_teslaPrefab", &BuildMenu::_teslaPrefab, &BuildMenu::_enableTeslaTowers,
     &BuildMenu::_teslaTowerButton, "TowerText4", false},
};

bool BuildMenu::Has(const KindFields& fields) const {
  return (!fields.enabled || this->*fields.enabled) && static_cast<bool>(this->*fields.prefab);
}

// The set-up runs at creation, not before the first tick: the panel is hidden from the start, so
// its first tick would come only after the first Open() and would offer the level's kinds again
// whatever the money. Showing the panel creates it, before Open() sets the buttons.
void BuildMenu::OnCreate() {
  for (const KindFields& fields : Kinds) {
    if (!fields.enabled) continue;
    const bool offered = Has(fields);
    if (UIButton* button = (this->*fields.button).Get()) button->SetInteractable(offered);
    SetLocked(fields.lockText, offered);
  }
}

// The lock stands over a kind the level does not offer and nowhere else, so one menu serves
// every level without a per-level picture.
void BuildMenu::SetLocked(const std::string& textName, bool ifEnabled) {
  Entity* text = GetEntity()->FindChild(textName);
  if (!text) return;
  text->SetActive(!ifEnabled);
  if (ifEnabled) return;
  if (UIImage* image = text->GetBehaviour<UIImage>()) image->SetSprite(_lockedSprite.Get());
}

TileController* BuildMenu::Controller() { return FoundInScene(*this, _gridUI); }

void BuildMenu::Open(Grid* tile) {
  OpenPanelBeside(*GetEntity(), *tile, PanelInset, PanelWidth);
  Controller();
  tile->StartAnim();

  for (const KindFields& fields : Kinds) {
    Offer((this->*fields.button).Get(), fields.kind, Has(fields) && (!fields.builtInPairs || tile->IsPaired()));
  }
  _gridTemp = tile;
}

// `available`: the level has the kind here; it is offered when the money covers its price too.
void BuildMenu::Offer(UIButton* button, TowerTypes kind, bool available) {
  const TowerPrice& price = TowerPriceBook::Of(kind);
  const bool offered = available && Purse::CanAfford(price.buildPrice);
  if (button) button->SetInteractable(offered);
  // The tag says the price book's price, whatever the data's label was written with.
  const auto slot = static_cast<std::size_t>(price.buildSlot);
  if (slot < _priceTags.size()) ShowLabelsOver(_priceTags[slot], std::to_string(price.buildPrice));
  if (offered) {
    EnabledVisuals(price.buildSlot);
  } else {
    DisabledVisuals(price.buildSlot);
  }
}

void BuildMenu::EnabledVisuals(int tower) { ShowVisuals(tower, _enabledTowerSprites, _enabledPriceSprites); }

void BuildMenu::DisabledVisuals(int tower) { ShowVisuals(tower, _disabledTowerSprites, _disabledPriceSprites); }

// The lint makes sure every array has an entry for every slot; a short one is skipped, not read past.
void BuildMenu::ShowVisuals(int tower, const std::vector<SpriteRef>& icons, const std::vector<SpriteRef>& prices) {
  const auto slot = static_cast<std::size_t>(tower);
  if (slot < _towerIcons.size() && slot < icons.size()) {
    if (UIImage* icon = _towerIcons[slot].Get()) icon->SetSprite(icons[slot].Get());
  }
  if (slot < _priceTags.size() && slot < prices.size()) {
    if (UIImage* tag = _priceTags[slot].Get()) tag->SetSprite(prices[slot].Get());
  }
}

// A press, not a click: the reach shows while the finger is still on the button, before the
// release builds, and a kind the money does not cover yet can be looked at too.
void BuildMenu::OnTick() {
  if (!Input::PointerWentDown()) return;
  const Vec2 at = Input::PointerScreenPosition();
  for (const KindFields& fields : Kinds) {
    UIButton* button = (this->*fields.button).Get();
    const UIRect* rect = button ? button->GetEntity()->GetBehaviour<UIRect>() : nullptr;
    if (!rect || !button->GetEntity()->ActiveInHierarchy() || !rect->WindowRect().Contains(at)) continue;
    if (Has(fields)) Preview(fields);
    return;
  }
}

void BuildMenu::OnDisable() { HidePreview(); }

void BuildMenu::Preview(const KindFields& fields) {
  HidePreview();
  Grid* tile = _gridTemp.Get();
  const Template* source = (this->*fields.prefab).Get();
  const Entity* root = source ? source->Root() : nullptr;
  // Asked of the template's own tree, which never ticks: nothing is built to be shown.
  const TowerKind* kind = root ? root->GetBehaviour<TowerKind>() : nullptr;
  if (!tile || !kind) return;
  _previewing = static_cast<int>(fields.kind);
  const TowerReach reach = kind->Reach();
  if (reach == TowerReach::Partners) {
    for (const EntityHandle& handle : tile->PairedGrids()) {
      Entity* entity = handle.Get();
      Grid* partner = entity ? entity->GetBehaviour<Grid>() : nullptr;
      if (!partner || partner->HasTower()) continue;
      partner->StartAnim();
      _litPartners.emplace_back(partner);
    }
    return;
  }
  if (reach != TowerReach::Circle && reach != TowerReach::Roads) return;
  const Template* look = _rangePreviewPrefab.Get();
  if (!look || !look->Root()) return;  // the lint names a menu without its preview
  Entity* shown = GetScene()->Instantiate(*look, tile->GetEntity()->WorldPosition(), 0);
  RangePreview* preview = shown ? shown->GetBehaviour<RangePreview>() : nullptr;
  if (!preview) return;
  _preview = shown->Handle();
  if (reach == TowerReach::Roads) {
    preview->ShowRoads(tile->Roads());
  } else {
    const CircleTrigger* range = root->GetBehaviour<CircleTrigger>();
    preview->ShowCircle(range ? range->Radius() : 0);
  }
}

void BuildMenu::HidePreview() {
  _previewing = static_cast<int>(TowerTypes::Empty);
  if (Entity* shown = _preview.Get()) shown->Destroy();
  _preview = EntityHandle();
  for (const Ref<Grid>& partner : _litPartners) {
    if (Grid* tile = partner.Get()) tile->StopAnim();
  }
  _litPartners.clear();
}

void BuildMenu::CleanUp() {
  if (!GetEntity()->ActiveSelf()) return;
  GetEntity()->SetActive(false);
  if (TileController* controller = Controller()) controller->ActivateGrid();
  if (Grid* tile = _gridTemp.Get()) tile->StopAnim();
}

void BuildMenu::Exit() {
  MusicController::PlaySound(InterfaceSound::Close);
  CleanUp();
}

Entity* BuildMenu::Place(const TemplateRef& source, const Grid& tile, float raise) {
  if (!source) return nullptr;
  Entity* copy = GetScene()->Instantiate(*source.Get());
  Vec3 at = tile.GetEntity()->WorldPosition();
  at.y += raise;
  copy->SetWorldPosition(at);
  return copy;
}

void BuildMenu::BasicTowerBuild(const TemplateRef& source, TowerTypes kind) {
  Grid* tile = _gridTemp.Get();
  Entity* copy = tile ? Place(source, *tile, 0) : nullptr;
  if (copy) tile->SetTower(copy->Handle());
  CleanUp();
  // Nothing placed, nothing charged (a button pressed before any tile was chosen).
  if (copy) Purse::Spend(TowerPriceBook::Of(kind).buildPrice);
}

void BuildMenu::BuildHarpoonTower() { BasicTowerBuild(_harpoonPrefab, TowerTypes::HarpoonTower); }

void BuildMenu::BuildHatchTower() { BasicTowerBuild(_hatchPrefab, TowerTypes::HatchTower); }

void BuildMenu::BuildTeslaTower() { BasicTowerBuild(_teslaPrefab, TowerTypes::TeslaTower); }

void BuildMenu::BuildLaserTower() {
  Grid* tile = _gridTemp.Get();
  if (!tile || !_laserPrefab) return;
  Log::Info("Building laser tower.");
  Entity* first = Place(_laserPrefab, *tile, LaserRaise);
  _firstTower = first->Handle();
  _firstGrid = tile;
  tile->SetTower(_firstTower);
  GetEntity()->SetActive(false);
  if (TileController* controller = Controller()) controller->GetPair(tile);
  tile->StopAnim();
  tile->AnimatePairs();
}

void BuildMenu::CompletePair(Grid* tile) {
  Grid* firstGrid = _firstGrid.Get();
  Entity* first = _firstTower.Get();
  Entity* second = tile && firstGrid && first ? Place(_laserPrefab, *tile, LaserRaise) : nullptr;
  if (!second) {
    // No pair is pending after all: free the grid rather than leave the controller waiting.
    if (TileController* controller = Controller()) controller->ActivateGrid();
    return;
  }
  tile->SetTower(second->Handle());
  if (TowerKind* firstLaser = first->GetBehaviour<TowerKind>()) {
    firstLaser->WhenBuilt(false, second->Handle(), tile->GetEntity()->Handle());
  }
  if (TowerKind* secondLaser = second->GetBehaviour<TowerKind>()) {
    secondLaser->WhenBuilt(true, _firstTower, firstGrid->GetEntity()->Handle());
  }
  firstGrid->DeAnimatePairs();
  if (TileController* controller = Controller()) controller->ActivateGrid();
  Purse::Spend(TowerPriceBook::Of(TowerTypes::LaserTower).buildPrice);
}

void BuildMenu::AbortPair() {
  if (Grid* firstGrid = _firstGrid.Get()) {
    firstGrid->RemoveTower(false);
    firstGrid->DeAnimatePairs();
  }
  if (TileController* controller = Controller()) controller->ActivateGrid();
}

}  // namespace tw::game
