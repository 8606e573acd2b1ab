/*
 * Repaints the whole row on each call, so a lower count also takes stars back.
 */
#include "game/frontend/star_row.h"

#include <cstddef>

namespace tw::game {

void StarRow::Describe(TypeBuilder<StarRow>& type) {
  type.Field("_stars", &StarRow::_stars);
  type.Field("_earned", &StarRow::_earned, Required{"the picture of an earned star"});
  type.Field("_unearned", &StarRow::_unearned, Required{"the picture of a star still to earn"});
  type.StateField("_shown", &StarRow::_shown);
}

// The count is not clamped: with three stars, 5 paints all as earned, yet `Shown()` returns 5.
void StarRow::Show(int earned) {
  _shown = earned;
  for (std::size_t i = 0; i < _stars.size(); ++i) {
    if (UIImage* star = _stars[i].Get()) star->SetSprite(static_cast<int>(i) < earned ? _earned.Get() : _unearned.Get());
  }
}

}  // namespace tw::game
