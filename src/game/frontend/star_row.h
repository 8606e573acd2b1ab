#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_image.h"

namespace tw::game {

// A row of star images that shows a number of them earned: the first that many take `_earned`,
// the rest `_unearned`.
class StarRow final : public Behaviour {
  TW_BEHAVIOUR(StarRow)

 public:
  static void Describe(TypeBuilder<StarRow>& type);

  void Show(int earned);
  int Shown() const { return _shown; }
  int Size() const { return static_cast<int>(_stars.size()); }

 private:
  std::vector<Ref<UIImage>> _stars;
  SpriteRef _earned;
  SpriteRef _unearned;
  int _shown = 0;
};

}  // namespace tw::game
