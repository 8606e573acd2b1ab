#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"

namespace tw::game {

// An element of the main menu that slides up or down into place at the first showing of the run;
// on later showings it stands in place at once.
class MainMenuUP final : public Behaviour {
  TW_BEHAVIOUR(MainMenuUP)

 public:
  static void Describe(TypeBuilder<MainMenuUP>& type);

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  float _animationTime = 1;
  float _startYPosition = 0;
  float _endYPosition = 0;
  Vec3 _position;
  float _speed = 0;
  float _elapsedTime = 0;
};

}  // namespace tw::game
