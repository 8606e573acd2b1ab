#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>

#include "engine/core/application.h"

namespace tw {

std::unique_ptr<SdlWindow> SdlWindow::Open(std::string_view title, int width, int height, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  // Without a display SDL falls back to drivers that draw nowhere; a player never wants those,
  // so they count as no display unless asked for by name (SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
    error = "no display to open a window on (SDL found only its '" + driver + "' video driver)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // A click that brings the window to the front is also a click in the game, as a tap would be.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_Window* window = SDL_CreateWindow(std::string(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<SdlWindow> opened(new SdlWindow(window));
  opened->_renderer = SdlRenderDevice::ForWindow(window, error);
  if (!opened->_renderer) return nullptr;
  return opened;
}

SdlWindow::~SdlWindow() {
  _renderer.reset();  // the renderer goes before its window
  SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlWindow::DrawableWidth() const { return _renderer->OutputWidth(); }
int SdlWindow::DrawableHeight() const { return _renderer->OutputHeight(); }

bool SdlWindow::Hidden() const { return (SDL_GetWindowFlags(_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0; }

void SdlWindow::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::PollEvents() {
  _input.BeginTick();
  int pointsWide = 0, pointsHigh = 0;
  SDL_GetWindowSize(_window, &pointsWide, &pointsHigh);
  const int pixelsWide = DrawableWidth();
  const int pixelsHigh = DrawableHeight();
  const float perPointX = pointsWide > 0 ? static_cast<float>(pixelsWide) / static_cast<float>(pointsWide) : 1;
  const float perPointY = pointsHigh > 0 ? static_cast<float>(pixelsHigh) / static_cast<float>(pointsHigh) : 1;

  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      Application::Quit();
    } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
      ToggleFullScreen();
    } else if ((event.type == SDL_WINDOWEVENT && event.window.event != SDL_WINDOWEVENT_MOVED) ||
               event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
      // Uncovered, resized, shown again, focus changes: the window manager may have spoilt the
      // picture; a lost render target or device has lost it.
      _renderer->Invalidate();
    }
    _input.Handle(event, perPointX, perPointY, pixelsWide, pixelsHigh);
  }
}

}  // namespace tw
