#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"

namespace tw {

class Scene;

// The world camera: orthographic, looking at its entity's position (x = 0 in every level, so the
// game can treat world x < 0 as the left half of the screen). Every screen shape shows its 16:9
// safe box whole (2 x `_halfHeight` tall), as large as fits and centred; a wider screen shows more
// of the world left and right, a narrower one more above and below, never bars. Levels keep what
// the player must see inside the safe box and draw their art out to the widest views.
class Camera : public Behaviour {
  TW_BEHAVIOUR(Camera)

 public:
  static constexpr float DefaultHalfHeight = 5.4f;  // 1080 reference pixels = 10.8 world units
  static constexpr float Aspect = 16.0f / 9.0f;     // of the safe box
  // The shapes the game is made for, from a 4:3 tablet to a 21:9 phone: what the level art must
  // cover and what the safe box is safe from.
  static constexpr float NarrowestAspect = 4.0f / 3.0f;
  static constexpr float WidestAspect = 21.0f / 9.0f;

  static void Describe(TypeBuilder<Camera>& type);

  // The scene's main camera: the first active Camera; nullptr when it has none.
  static Camera* Main(const Scene& scene);
  // Mappings through the main camera, or through a default one at the origin when there is none.
  static Vec2 ScreenToWorld(const Scene& scene, Vec2 screen);
  static Vec2 WorldToScreen(const Scene& scene, Vec2 world);

  float HalfHeight() const { return _halfHeight; }
  float HalfWidth() const { return _halfHeight * Aspect; }
  // Half the width and height of the world the current screen shows around the camera.
  static Vec2 VisibleHalfSize(float halfHeight);
  // The same for a screen of the given shape (width / height).
  static Vec2 VisibleHalfSize(float halfHeight, float screenAspect);
  Vec2 ScreenToWorld(Vec2 screen) const;
  Vec2 WorldToScreen(Vec2 world) const;

  // The same mapping for a camera at `centre`; shared by the default camera.
  static Vec2 ScreenToWorld(Vec2 screen, Vec2 centre, float halfHeight);
  static Vec2 WorldToScreen(Vec2 world, Vec2 centre, float halfHeight);

 private:
  float _halfHeight = DefaultHalfHeight;
};

}  // namespace tw
