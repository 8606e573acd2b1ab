/*
 * Saves the active scene as a picture: Shoot builds its draw list, presents that on an off-screen
 * device kept between shots and returns the result of saving it.
 */
#include "engine/platform/sdl/sdl_screenshotter.h"

#include "engine/automation/headless_runner.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/platform/sdl/sdl_render_device.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace tw {

// Defined here, where SdlRenderDevice is a complete type, because the unique_ptr member must be
// able to delete it.
SdlScreenshotter::SdlScreenshotter() = default;
SdlScreenshotter::~SdlScreenshotter() = default;

std::string SdlScreenshotter::Shoot(const std::string& file) {
  Scene* scene = Application::ActiveScene();
  if (!scene) return "no scene is running";
  if (!_device || _device->OutputWidth() != Screen::Width() || _device->OutputHeight() != Screen::Height()) {
    std::string error;
    _device = SdlRenderDevice::Offscreen(Screen::Width(), Screen::Height(), error);
    if (!_device) return error;
  }
  DrawList frame;
  scene->System<RenderSystem>().BuildFrame(frame);
  _device->Present(frame);
  return _device->SavePng(file);
}

void SdlScreenshotter::Install() {
  // The callback shares ownership, so the shooter and its device live as long as the callback is
  // held.
  auto shooter = std::make_shared<SdlScreenshotter>();
  HeadlessRunner::SetScreenshotter([shooter](const std::string& file) { return shooter->Shoot(file); });
}

}  // namespace tw
