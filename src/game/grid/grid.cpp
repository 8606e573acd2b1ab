#include "game/grid/grid.h"

#include "engine/core/entity.h"
#include "engine/core/static_state.h"

namespace tw::game {

bool Grid::_emphasizeStart = false;
bool Grid::_emphasizeStop = false;

void Grid::Describe(TypeBuilder<Grid>& type) {
  type.Field("currentTower", &Grid::currentTower);
  type.Field("_myAnim", &Grid::_myAnim);
}

void Grid::OnStart() { _myAnim = GetEntity()->GetBehaviour<Animator>(); }

bool Grid::HasTower() const { return currentTower.Get() != nullptr; }

bool Grid::OnLeft() const { return GetEntity()->WorldPosition().x < 0; }

// Before the first tick the controller may already ask, so fall back to the entity's own.
Animator* Grid::Anim() const { return _myAnim ? _myAnim.Get() : GetEntity()->GetBehaviour<Animator>(); }

bool Grid::IsAnimated() const {
  const Animator* anim = Anim();
  return anim && anim->Enabled();
}

void Grid::SetTower(EntityHandle tower) { currentTower = tower; }

void Grid::StartAnim() {
  if (Animator* anim = Anim()) anim->SetEnabled(true);
}

void Grid::StopAnim() {
  if (Animator* anim = Anim()) anim->SetEnabled(false);
}

void Grid::StartEmphasis() { _emphasizeStart = true; }

void Grid::StopEmphasis() { _emphasizeStop = true; }

void Grid::Reset() {
  _emphasizeStart = false;
  _emphasizeStop = false;
}

TW_STATIC_RESET(Grid::Reset)

}  // namespace tw::game
