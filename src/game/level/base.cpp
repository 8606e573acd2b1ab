#include "game/level/base.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/audio/music_controller.h"
#include "game/enemies/enemy.h"
#include "game/level/bar_panel.h"
#include "game/level/grid_ui.h"

namespace tw::game {

void Base::Describe(TypeBuilder<Base>& type) {
  type.Field("_health", &Base::_health, Within{1, MostHitPoints, "a whole number"});
  type.StateField("_animator", &Base::_animator);
  type.Operation("takeDamage", &Base::takeDamage);
}

void Base::OnStart() {
  _fullHealth = _health;
  BarPanel::SetHealth(_health);
  _animator = GetEntity()->GetBehaviour<Animator>();
}

void Base::takeDamage(int damage) {
  _health -= damage;
  Animator* animator = _animator.Get();
  if (animator) animator->SetInteger("Health", _health);

  if (_health >= 1) {
    BarPanel::SetHealth(_health);
    MusicController::PlaySound(_health > 1 ? InterfaceSound::BaseHit : InterfaceSound::BaseLastPoint);
    return;
  }

  // Destroyed: hold the last picture, show the wreck, and let the controller end the level. A
  // later hit does all this again; the controller ignores the repeated GameOver.
  if (animator) animator->SetEnabled(false);
  BarPanel::SetHealth(0);
  for (Entity* child : GetEntity()->Children()) child->SetActive(true);
  if (GridUI* controller = GetScene()->FindBehaviour<GridUI>()) {
    controller->GameOver();
  } else {
    Log::Error("Base: destroyed, but the scene has no GridUI to end the level");
  }
}

}  // namespace tw::game
