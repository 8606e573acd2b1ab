#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/type_info.h"
#include "engine/core/vec.h"

namespace tw {

class Scene;

// The world camera: orthographic, looking at its entity's position (x = 0 in every level, so the
// game can treat world x < 0 as the left half of the screen). It shows a fixed 16:9 stretch of the
// world; a window of another shape gets bars, and the mappings account for them.
class Camera : public Behaviour {
  TW_BEHAVIOUR(Camera)

 public:
  static constexpr float DefaultHalfHeight = 5.4f;  // 1080 reference pixels = 10.8 world units
  static constexpr float Aspect = 16.0f / 9.0f;

  static void Describe(TypeBuilder<Camera>& type);

  // The scene's main camera: the first active Camera; nullptr when it has none.
  static Camera* Main(const Scene& scene);
  // Mappings through the main camera, or through a default one at the origin when there is none.
  static Vec2 ScreenToWorld(const Scene& scene, Vec2 screen);
  static Vec2 WorldToScreen(const Scene& scene, Vec2 world);

  float HalfHeight() const { return _halfHeight; }
  Vec2 ScreenToWorld(Vec2 screen) const;
  Vec2 WorldToScreen(Vec2 world) const;

  // The same mapping for a camera at `centre`; shared by the default camera.
  static Vec2 ScreenToWorld(Vec2 screen, Vec2 centre, float halfHeight);
  static Vec2 WorldToScreen(Vec2 world, Vec2 centre, float halfHeight);

 private:
  float _halfHeight = DefaultHalfHeight;
};

}  // namespace tw
