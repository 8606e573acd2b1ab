#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/draw_list.h"
#include "engine/render/render_device.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace tw {

struct DrawItem;

// Draws frames with an SDL_Renderer: a window's (accelerated, vsync-paced) or a software one on a
// surface in memory, which needs no display and takes the headless screenshots. Sheet images and
// fonts are opened on first use; one that will not open is logged once and then drawn as nothing.
class SdlRenderDevice final : public RenderDevice {
 public:
  // Renders into a width x height surface; nullptr with `error` when SDL cannot make one.
  static std::unique_ptr<SdlRenderDevice> Offscreen(int width, int height, std::string& error);
  // Renders to the window; falls back to the software renderer when no accelerated one works.
  static std::unique_ptr<SdlRenderDevice> ForWindow(SDL_Window* window, std::string& error);

  ~SdlRenderDevice() override;
  SdlRenderDevice(const SdlRenderDevice&) = delete;
  SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

  void Present(const DrawList& frame) override;
  std::string SavePng(const std::filesystem::path& file) override;

  // The size of what is drawn, in pixels: the window's drawable size or the surface's.
  int OutputWidth() const;
  int OutputHeight() const;
  // Whether presenting waits for the display's refresh (else the caller paces the loop).
  bool VsyncPaced() const { return _vsync; }
  // Rendered lines of text kept for reuse; bounded, the least recently drawn go first.
  std::size_t CachedTextCount() const { return _texts.size(); }

  static constexpr std::size_t MaxCachedTexts = 256;

 private:
  SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, bool onWindow, bool vsync);

  struct TextTexture {
    SDL_Texture* texture = nullptr;  // null: nothing to draw (blank text, or rendering failed)
    int width = 0;
    int height = 0;
    std::uint64_t lastFrame = 0;
  };

  void Draw(const DrawList& frame);
  void DrawWorldSprite(const DrawItem& item, const DrawList& frame);
  void DrawScreenSprite(const DrawItem& item);
  void DrawText(const DrawItem& item);
  SDL_Texture* SheetTexture(const DrawItem& item);
  TTF_Font* OpenFont(const DrawItem& item, int pixels);
  void EvictTexts();

  SDL_Renderer* _renderer = nullptr;
  SDL_Surface* _surface = nullptr;  // the off-screen target; null on a window
  bool _onWindow = false;
  bool _vsync = false;
  bool _fontsReady = false;
  std::unordered_map<std::string, SDL_Texture*> _sheets;  // by image file; null once it failed
  std::map<std::pair<std::string, int>, TTF_Font*> _fonts;  // by file and pixel size; null once it failed
  std::unordered_map<std::string, TextTexture> _texts;
  std::uint64_t _frameNumber = 0;
  DrawList _last;  // a window's back buffer is gone once presented: SavePng draws this again
};

}  // namespace tw
