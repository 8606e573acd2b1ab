#include "game/grid/delete_menu.h"

#include "engine/ui/ui_label.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/audio/music_controller.h"
#include "game/grid/grid.h"
#include "game/grid/menu_panel.h"
#include "game/grid/picture_labels.h"
#include "game/grid/tile_controller.h"
#include "game/shared/found_once.h"
#include "game/shared/purse.h"
#include "game/towers/tower_kind.h"

namespace tw::game {

void DeleteMenu::Describe(TypeBuilder<DeleteMenu>& type) {
  type.StateField("_gridTemp", &DeleteMenu::_gridTemp);
  type.StateField("_gridUI", &DeleteMenu::_gridUI);
  type.StateField("_sellPrice", &DeleteMenu::_sellPrice);
  type.Field("_towerImage", &DeleteMenu::_towerImage);
  type.Field("_towerText", &DeleteMenu::_towerText);
  type.Field("_upgradeImage", &DeleteMenu::_upgradeImage);
  type.Field("_sellImage", &DeleteMenu::_sellImage);
  type.Field("_upgradeButton", &DeleteMenu::_upgradeButton);
  type.Field("_harpoonIcon", &DeleteMenu::_harpoonIcon);
  type.Field("_harpoonText", &DeleteMenu::_harpoonText);
  type.Field("_hatchIcon", &DeleteMenu::_hatchIcon);
  type.Field("_hatchText", &DeleteMenu::_hatchText);
  type.Field("_laserIcon", &DeleteMenu::_laserIcon);
  type.Field("_laserText", &DeleteMenu::_laserText);
  type.Field("_teslaIcon", &DeleteMenu::_teslaIcon);
  type.Field("_teslaText", &DeleteMenu::_teslaText);
  type.Field("_sellSprite", &DeleteMenu::_sellSprite);
  type.Field("_upgradeEnabled", &DeleteMenu::_upgradeEnabled);
  type.Field("_upgradeDisabled", &DeleteMenu::_upgradeDisabled);
  type.Field("_alreadyUpgraded", &DeleteMenu::_alreadyUpgraded);
  type.Operation("CleanUp", &DeleteMenu::CleanUp);
  type.Operation("Exit", &DeleteMenu::Exit);
  type.Operation("DeleteTower", &DeleteMenu::DeleteTower);
  type.Operation("UpgradeTower", &DeleteMenu::UpgradeTower);
}

void DeleteMenu::OnStart() { _gridUI = GetScene()->FindBehaviour<TileController>(); }

// The panel is hidden before its first tick, so the menu may close before it has looked.
TileController* DeleteMenu::Controller() { return FoundInScene(*this, _gridUI); }

const DeleteMenu::KindPictures DeleteMenu::Pictures[4] = {
    {TowerTypes::HarpoonTower, &DeleteMenu::_harpoonIcon, &DeleteMenu::_harpoonText},
    {TowerTypes::HatchTower, &DeleteMenu::_hatchIcon, &DeleteMenu::_hatchText},
    {TowerTypes::LaserTower, &DeleteMenu::_laserIcon, &DeleteMenu::_laserText},
    {TowerTypes::TeslaTower, &DeleteMenu::_teslaIcon, &DeleteMenu::_teslaText},
};

// Every kind the price book prices has its row here.
const DeleteMenu::KindPictures& DeleteMenu::PicturesOf(TowerTypes kind) {
  for (const KindPictures& pictures : Pictures) {
    if (pictures.kind == kind) return pictures;
  }
  return Pictures[0];
}

void DeleteMenu::Show(const Ref<UIImage>& image, const Sprite* sprite) {
  if (UIImage* target = image.Get()) target->SetSprite(sprite);
}

// The lint makes sure every array has an entry for every price slot.
const Sprite* DeleteMenu::At(const std::vector<SpriteRef>& sprites, int slot) {
  const auto index = static_cast<std::size_t>(slot);
  return index < sprites.size() ? sprites[index].Get() : nullptr;
}

void DeleteMenu::Open(Grid* tile) {
  OpenPanelBeside(*GetEntity(), *tile, PanelInset, PanelWidth);
  _gridTemp = tile;
  // An empty tile, or a tower of no kind, leaves the pictures and the refund as they were.
  if (const TowerKind* tower = tile->Tower()) ShowKind(*tile, tower->Price());
}

void DeleteMenu::ShowKind(const Grid& tile, const TowerPrice& prices) {
  const KindPictures& pictures = PicturesOf(prices.kind);
  Show(_towerImage, (this->*pictures.icon).Get());
  Show(_towerText, (this->*pictures.text).Get());
  // A label over the name picture, where the data has one, gives the name in words.
  ShowLabelsOver(_towerText, prices.displayName, true);
  Show(_sellImage, At(_sellSprite, prices.sellSlot));

  if (tile.IsUpgraded()) {
    Show(_upgradeImage, _alreadyUpgraded.Get());
    if (UIButton* button = _upgradeButton.Get()) button->SetInteractable(false);
  } else {
    const bool affordable = Purse::CanAfford(prices.upgradePrice);
    Show(_upgradeImage, At(affordable ? _upgradeEnabled : _upgradeDisabled, prices.sellSlot));
    if (UIButton* button = _upgradeButton.Get()) button->SetInteractable(affordable);
  }
  // The buttons' pictures are shared by every price; a label on each says the amount, and the
  // upgraded badge needs none.
  ShowLabelsOver(_sellImage, "+" + std::to_string(prices.refund), true);
  ShowLabelsOver(_upgradeImage, std::to_string(prices.upgradePrice), !tile.IsUpgraded());
  if (TowerKind* tower = tile.Tower()) tower->ShowRange(true);
  _sellPrice = prices.refund;
}

void DeleteMenu::CleanUp() {
  if (!GetEntity()->ActiveSelf()) return;
  Grid* tile = _gridTemp.Get();
  if (TowerKind* tower = tile ? tile->Tower() : nullptr) tower->ShowRange(false);
  GetEntity()->SetActive(false);
  if (TileController* controller = Controller()) controller->ActivateGrid();
}

void DeleteMenu::Exit() {
  MusicController::PlaySound(InterfaceSound::Close);
  CleanUp();
}

void DeleteMenu::DeleteTower() {
  MusicController::PlaySound(InterfaceSound::TowerSold);
  if (Grid* tile = _gridTemp.Get()) {
    if (Grid* partner = tile->PairedTile()) partner->SetUpgrade(false);
    tile->SetUpgrade(false);
    tile->RemoveTower(false);
  }
  Purse::Earn(_sellPrice);
  CleanUp();
}

void DeleteMenu::UpgradeTower() {
  MusicController::PlaySound(InterfaceSound::TowerUpgraded);
  Grid* tile = _gridTemp.Get();
  if (tile) {
    tile->SetUpgrade(true);
    // An empty tile, or a tower of no kind, is neither upgraded nor charged.
    if (TowerKind* tower = tile->Tower()) {
      tower->UpgradeTower();
      if (Grid* partner = tile->PairedTile()) {
        if (TowerKind* other = partner->Tower()) other->UpgradeTower();
        partner->SetUpgrade(true);
      }
      Purse::Spend(tower->Price().upgradePrice);
    }
  }
  CleanUp();
}

}  // namespace tw::game
