#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"
#include "engine/render/sprite.h"

namespace tw::game {

// Slides the level's own banner picture into place at the start of a level, in game time.
class LevelBanner final : public Behaviour {
  TW_BEHAVIOUR(LevelBanner)

 public:
  static void Describe(TypeBuilder<LevelBanner>& type);

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  std::vector<SpriteRef> _images;
  float _animationTime = 0.2f;
  float _startYPosition = 0;
  float _endYPosition = 0;
  Vec3 _position;
  float _speed = 0;
  float _elapsedTime = 0;
};

}  // namespace tw::game
