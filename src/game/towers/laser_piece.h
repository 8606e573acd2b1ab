#pragma once

#include <string>

#include "engine/anim/animation_set.h"
#include "engine/anim/animator.h"
#include "engine/core/asset_library.h"
#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"

namespace tw::game {

// One tile's length of a laser beam. Laid with the rest of its beam at once, it lives
// `_lifetime` seconds and a tick and damages every fish that comes into it meanwhile, once each
// time, without being used up. Its role says how it looks: a beam end ("S" at the shooting
// tower, "E" at the partner, turned to face back) or a middle piece ("M"). While any piece
// exists the solar noise plays.
class LaserPiece final : public Behaviour {
  TW_BEHAVIOUR(LaserPiece)

 public:
  static constexpr const char* StartRole = "S";
  static constexpr const char* MiddleRole = "M";
  static constexpr const char* EndRole = "E";
  static constexpr const char* EndState = "Laser_end";
  static constexpr const char* MiddleState = "Laser";

  static void Describe(TypeBuilder<LaserPiece>& type);

  // The tower calls it as soon as it has made the piece: the shooting tower's pairDirection, the
  // piece's role, and where in its animation a middle piece starts (0 to 1).
  void AsMade(const std::string& direction, const std::string& startMidEnd, float startPoint);

  int Damage() const { return _damage; }
  float Lifetime() const { return _lifetime; }
  const AnimationSet* EndAnimations() const { return _animLaserEnd.Get(); }
  const AnimationSet* MiddleAnimations() const { return _animLaserMid.Get(); }

 protected:
  void OnCreate() override;
  void OnTick() override;
  void OnTriggerEntered(const TriggerContact& contact) override;
  void OnDestroy() override;

 private:
  void EndSolarShare();

  // Level data (the piece templates): _damage, _lifetime, _animLaserEnd, _animLaserMid.
  int _damage = 1;
  float _lifetime = 0.2f;  // seconds of game time
  AssetRef<AnimationSet> _animLaserEnd;
  AssetRef<AnimationSet> _animLaserMid;
  float lifeCounter = 0;
  Ref<Animator> _animator;
  // Its share of the solar noise is open: a piece that goes before its time is up (its scene
  // unloads) closes it then, so the noise never outlives the beams.
  bool _solarOpen = false;
};

}  // namespace tw::game
