#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/input/input.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/sdl/sdl_render_device.h"

struct SDL_Window;

namespace tw {

// The game's window: resizable, high-DPI aware, drawn by its own SdlRenderDevice. F11 switches
// desktop full screen on and off; closing the window asks the application to quit.
class SdlWindow {
 public:
  // nullptr with `error` when there is no display to open a window on.
  static std::unique_ptr<SdlWindow> Open(std::string_view title, int width, int height, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Handles every event that arrived since the last call; the input of the coming tick is then
  // in Input().
  void PollEvents();
  const InputFrame& Input() const { return _input.Frame(); }

  // The size of the picture in pixels (larger than the window's size on a high-DPI screen).
  int DrawableWidth() const;
  int DrawableHeight() const;
  SdlRenderDevice& Renderer() { return *_renderer; }
  // Minimised or hidden: presenting does not wait for the display then.
  bool Hidden() const;
  void ToggleFullScreen();

 private:
  explicit SdlWindow(SDL_Window* window) : _window(window) {}

  SDL_Window* _window = nullptr;
  std::unique_ptr<SdlRenderDevice> _renderer;
  SdlInput _input;
};

}  // namespace tw
