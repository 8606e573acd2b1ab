#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/entity_handle.h"
#include "engine/core/type_info.h"

namespace tw::game {

// Raises a tutorial banner by 400 reference pixels and lowers it again, in unscaled time so it
// moves while the game is held. One holder a level scene; the last one created is the one used.
// It also holds the pair hint, shown where it stands (not raised: at the bottom it would cover the
// very tiles it points to) from the moment the first tower of a laser pair stands until the pair is
// completed or cancelled, and again for a while at a tap that met no tile while the pair waits; a
// scene without one (no laser pairs) simply shows no hint.
class HelpBanners final : public Behaviour {
  TW_BEHAVIOUR(HelpBanners)

 public:
  static void Describe(TypeBuilder<HelpBanners>& type);

  static void ShowBuildBanner();
  static void ShowWavesBanner();
  // Shows the pair hint for a few seconds; a tap while it shows does not restart it.
  static void ShowPairHint();
  // Shows the pair hint until HidePairHint(): the first tower of a pair has just been placed.
  static void KeepPairHint();
  static void HidePairHint();

  // The routine that raises and lowers `banner` on this holder.
  Routine Banner(EntityHandle banner);
  // The routine that shows `hint` for a while, in real time as the banners move.
  Routine Hint(EntityHandle hint);

  static HelpBanners* Instance();
  static void Reset();

 protected:
  void OnCreate() override;

 private:
  void SetY(float y);

  EntityHandle _buildBanner;
  EntityHandle _wavesBanner;
  EntityHandle _pairHint;
  // Counts the hint's showings, so the routine of one hidden early does not hide a later one.
  int _pairHintShowing = 0;

  static Ref<HelpBanners> _instance;
};

}  // namespace tw::game
