#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "game/towers/tower_price_book.h"
#include "game/towers/tower_types.h"

namespace tw::game {

class Grid;
class TileController;

// The panel that opens on a tile with a tower: the tower's icon and name, selling it for half its
// price and upgrading it once, and for a harpoon tower its range while the menu is open. Selling
// or upgrading either tower of a laser pair does it to both.
class DeleteMenu : public Behaviour {
  TW_BEHAVIOUR(DeleteMenu)

 public:
  // The refunds, upgrade prices and price slots are the price book's (tower_price_book.h).
  static constexpr float PanelInset = 120;
  static constexpr float PanelWidth = 650;

  static void Describe(TypeBuilder<DeleteMenu>& type);

  void Open(Grid* tile);
  // Closes the menu if it is shown (hiding a harpoon tower's range); nothing when it is hidden.
  void CleanUp();
  // The panel's close button: the closing sound, then CleanUp().
  void Exit();
  // Sells the tower (and a laser tower's partner) for `_sellPrice`.
  void DeleteTower();
  // Upgrades the tower (both of a laser pair) and charges the kind's upgrade price.
  void UpgradeTower();

 protected:
  void OnStart() override;

 private:
  // The icon and the name picture the panel shows for a kind.
  struct KindPictures {
    TowerTypes kind;
    SpriteRef DeleteMenu::*icon;
    SpriteRef DeleteMenu::*text;
  };
  static const KindPictures Pictures[4];
  static const KindPictures& PicturesOf(TowerTypes kind);

  TileController* Controller();
  void ShowKind(const Grid& tile, const TowerPrice& prices);
  static void Show(const Ref<UIImage>& image, const Sprite* sprite);
  static const Sprite* At(const std::vector<SpriteRef>& sprites, int slot);

  Ref<Grid> _gridTemp;
  Ref<TileController> _gridUI;
  int _sellPrice = 0;
  Ref<UIImage> _towerImage;
  Ref<UIImage> _towerText;
  Ref<UIImage> _upgradeImage;
  Ref<UIImage> _sellImage;
  Ref<UIButton> _upgradeButton;
  SpriteRef _harpoonIcon;
  SpriteRef _harpoonText;
  SpriteRef _hatchIcon;
  SpriteRef _hatchText;
  SpriteRef _laserIcon;
  SpriteRef _laserText;
  SpriteRef _teslaIcon;
  SpriteRef _teslaText;
  std::vector<SpriteRef> _sellSprite;
  std::vector<SpriteRef> _upgradeEnabled;
  std::vector<SpriteRef> _upgradeDisabled;
  SpriteRef _alreadyUpgraded;
};

}  // namespace tw::game
