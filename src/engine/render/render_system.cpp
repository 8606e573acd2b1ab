/*
 * Gathers the scene's sprites and the contributors' items into one sorted list in the Drawing
 * phase and gives it to the device. RunPhase first tells the device which sheets the scene uses,
 * if the device, the scene's name or the count of screen changes differs from last time; then it
 * builds the frame, and presents it unless the device still shows it. The device and the
 * statistics are static, shared by every scene's system.
 */
#include "engine/render/render_system.h"

#include <chrono>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/static_state.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/sheet_use.h"
#include "engine/render/sheets_while_shown.h"
#include "engine/render/sprite_renderer.h"

namespace tw {

RenderDevice* RenderSystem::_device = nullptr;
std::uint64_t RenderSystem::_framesSkipped = 0;
double RenderSystem::_lastBuildSeconds = 0;

TW_STATIC_RESET(RenderSystem::Reset)

void RenderSystem::BuildFrame(DrawList& frame) {
  frame.Clear();
  if (const Camera* camera = Camera::Main(_scene)) {
    frame.viewCentre = camera->GetEntity()->WorldPosition().XY();
    frame.viewHalfHeight = camera->HalfHeight();
  } else {
    frame.viewCentre = {0, 0};
    frame.viewHalfHeight = Camera::DefaultHalfHeight;
  }
  for (SpriteRenderer* renderer : _scene.FindBehaviours<SpriteRenderer>()) {
    if (!renderer->Enabled() || !renderer->GetSprite()) continue;
    const Entity& entity = *renderer->GetEntity();
    const Vec3 scale = entity.WorldScale();
    DrawItem item;
    item.kind = DrawItem::Kind::WorldSprite;
    item.sprite = renderer->GetSprite();
    item.color = renderer->GetColor() * renderer->MaterialColor();
    item.sortingOrder = renderer->SortingOrder();
    item.position = entity.WorldPosition().XY();
    item.rotationDegrees = entity.WorldRotation();
    // A flip negates the horizontal scale: 2 becomes -2, and a scale already negative turns
    // positive again.
    item.scale = {renderer->FlipX() ? -scale.x : scale.x, scale.y};
    frame.Add(std::move(item));
  }
  for (DrawContributor* contributor : _contributors) contributor->Contribute(frame);
  // Sorted after the contributors have added theirs, so their items are ordered together with the
  // sprites.
  frame.Sort();
}

void RenderSystem::RunPhase(TickPhase phase) {
  if (phase != TickPhase::Drawing || !_device) return;
  // A scene's name changes with every load (the same name again brings the same sheets); a
  // seldom-open screen shown or hidden changes what the scene can draw until the next change.
  if (_sheetsToldTo != _device || _sheetsScene != _scene.Name() || _sheetsScreens != SheetsWhileShown::Changes()) {
    _device->UseSheets(SheetUse::OfScene(_scene));
    _sheetsToldTo = _device;
    _sheetsScene = _scene.Name();
    _sheetsScreens = SheetsWhileShown::Changes();
  }
  const auto start = std::chrono::steady_clock::now();
  BuildFrame(_frame);
  _lastBuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The comparison needs the finished list, so a skipped frame still costs its building.
  if (_device->StillShows(_frame)) {
    ++_framesSkipped;
    return;
  }
  _device->Present(_frame);
}

}  // namespace tw
