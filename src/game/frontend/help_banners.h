#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"

namespace tw::game {

// Raises a tutorial banner by 400 reference pixels and lowers it again, in unscaled time so it
// moves while the game is held. One holder a level scene; the last one created is the one used.
class HelpBanners final : public Behaviour {
  TW_BEHAVIOUR(HelpBanners)

 public:
  static void Describe(TypeBuilder<HelpBanners>& type);

  static void ShowBuildBanner();
  static void ShowWavesBanner();

  // The routine that raises and lowers `banner` on this holder.
  Routine Banner(EntityHandle banner);

  static HelpBanners* Instance();
  static void Reset();

 protected:
  void OnCreate() override;

 private:
  void SetY(float y);

  EntityHandle _buildBanner;
  EntityHandle _wavesBanner;

  static Ref<HelpBanners> _instance;
};

}  // namespace tw::game
