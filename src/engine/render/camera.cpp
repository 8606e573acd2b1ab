/*
 * Converts points between window pixels and world units, and works out how much of the world a
 * window shows. Both directions take their scale and margins from ViewportFor, so they stay
 * inverses only while they share it. The scene overloads use the main camera's entity position and
 * half height, or the origin and the default height when there is none.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"

namespace tw {

void Camera::Describe(TypeBuilder<Camera>& type) { type.Field("_halfHeight", &Camera::_halfHeight); }

Camera* Camera::Main(const Scene& scene) { return scene.FindBehaviour<Camera>(); }

namespace {
struct Viewport {
  float pixelsPerUnit;
  float left;  // pixel x of the safe box's left edge
  float top;
};
Viewport ViewportFor(float halfHeight) {
  const float width = static_cast<float>(Screen::Width());
  const float height = static_cast<float>(Screen::Height());
  const float viewHeight = 2 * halfHeight;
  const float viewWidth = viewHeight * Camera::Aspect;
  // The tighter axis sets the scale, and the other one's spare pixels are split evenly: at half
  // height 5.4, a 2400x1080 window gives min(125, 100) = 100 and left = 240.
  const float ppu = std::min(width / viewWidth, height / viewHeight);
  return {ppu, (width - viewWidth * ppu) / 2, (height - viewHeight * ppu) / 2};
}
}  // namespace

Vec2 Camera::VisibleHalfSize(float halfHeight, float screenAspect) {
  const float safeHalfWidth = halfHeight * Aspect;
  if (screenAspect >= Aspect) return {halfHeight * screenAspect, halfHeight};
  // Narrower than the box, the width is fixed and the height grows: 5.4 at 4:3 gives 9.6 by 7.2.
  return {safeHalfWidth, safeHalfWidth / screenAspect};
}

Vec2 Camera::VisibleHalfSize(float halfHeight) {
  // At least 1, so an empty window cannot divide by zero.
  const float height = static_cast<float>(std::max(1, Screen::Height()));
  return VisibleHalfSize(halfHeight, static_cast<float>(std::max(1, Screen::Width())) / height);
}

Vec2 Camera::ScreenToWorld(Vec2 screen, Vec2 centre, float halfHeight) {
  const Viewport v = ViewportFor(halfHeight);
  const float halfWidth = halfHeight * Aspect;
  // Pixel y runs down and world y up, hence the subtraction from the box's top edge.
  return {centre.x - halfWidth + (screen.x - v.left) / v.pixelsPerUnit,
          centre.y + halfHeight - (screen.y - v.top) / v.pixelsPerUnit};
}

Vec2 Camera::WorldToScreen(Vec2 world, Vec2 centre, float halfHeight) {
  const Viewport v = ViewportFor(halfHeight);
  const float halfWidth = halfHeight * Aspect;
  return {v.left + (world.x - (centre.x - halfWidth)) * v.pixelsPerUnit,
          v.top + ((centre.y + halfHeight) - world.y) * v.pixelsPerUnit};
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
  return ScreenToWorld(screen, GetEntity()->WorldPosition().XY(), _halfHeight);
}
Vec2 Camera::WorldToScreen(Vec2 world) const { return WorldToScreen(world, GetEntity()->WorldPosition().XY(), _halfHeight); }

Vec2 Camera::ScreenToWorld(const Scene& scene, Vec2 screen) {
  if (const Camera* main = Main(scene)) return main->ScreenToWorld(screen);
  return ScreenToWorld(screen, {0, 0}, DefaultHalfHeight);
}

Vec2 Camera::WorldToScreen(const Scene& scene, Vec2 world) {
  if (const Camera* main = Main(scene)) return main->WorldToScreen(world);
  return WorldToScreen(world, {0, 0}, DefaultHalfHeight);
}

}  // namespace tw
