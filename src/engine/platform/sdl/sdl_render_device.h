#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/platform/sdl/sdl_sheet_textures.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_plan.h"
#include "engine/render/render_device.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace tw {

struct DrawItem;
struct QuadPlacement;
class SpriteBatch;
class GlyphAtlas;

// Draws frames with an SDL_Renderer: a window's (accelerated, vsync-paced) or a software one on a
// surface in memory, which needs no display and takes the headless screenshots. Sheet pages (see
// SdlSheetTextures) and fonts are opened on first use; one that will not open is logged once and
// then drawn as nothing.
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
  void UseSheets(const std::vector<const SpriteSheet*>& sheets) override { _sheets->Use(sheets); }
  // Pages of the first scene, decoding since before this device existed.
  void DecodeAhead(std::unique_ptr<SdlPageDecoder> pages) { _sheets->DecodeAhead(std::move(pages)); }
  // On a window: the frame last presented is this one and nothing has spoilt the picture since.
  bool StillShows(const DrawList& frame) const override;
  // The window's picture must be drawn again (it was uncovered, resized or otherwise damaged).
  void Invalidate() { _pictureValid = false; }
  std::string SavePng(const std::filesystem::path& file) override;

  // What the last Present cost: draw calls (the SDL calls issued: a batch of quads from one
  // texture is one), texture switches (a call from another texture than the one before it), the seconds spent
  // issuing them, the seconds SDL_RenderPresent took (the swap, and on a paced display the
  // wait for the refresh) and the area drawn in screen-sized passes (FramePlan).
  struct FrameCost {
    int drawCalls = 0;
    int textureSwitches = 0;
    double screensDrawn = 0;
    double drawSeconds = 0;
    double presentSeconds = 0;
  };
  const FrameCost& LastFrameCost() const { return _cost; }
  std::uint64_t FramesPresented() const { return _frameNumber; }
  // Texture memory held now: sheets' pages and the fonts' glyphs, 4 bytes a pixel.
  std::size_t TextureBytes() const;

  // The size of what is drawn, in pixels: the window's drawable size or the surface's.
  int OutputWidth() const;
  int OutputHeight() const;
  // Whether presenting waits for the display's refresh (else the caller paces the loop).
  bool VsyncPaced() const { return _vsync; }
  // Fonts at a pixel size whose glyphs are kept for reuse; bounded (a label growing smoothly
  // asks for a new size every frame), the least recently drawn go first, and a size no text has
  // been drawn at for IdleFontFrames drawn frames goes too (a closed screen's, a size tried for a
  // line too wide for it): its glyphs are made again if it comes back.
  std::size_t CachedFontSizes() const { return _atlases.size(); }
  static constexpr std::size_t MaxFontSizes = 32;
  static constexpr std::uint64_t IdleFontFrames = 300;

  // Off: every item is its own SDL call, as a reference the batched picture is checked against.
  void SetBatching(bool on) { _batching = on; }

 private:
  SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, bool onWindow, bool vsync);

  void Draw(const DrawList& frame);
  // A sprite or plain rectangle where and as the frame's plan says.
  void DrawSprite(const DrawItem& item, const FramePlan::Item& planned);
  void DrawText(const DrawItem& item);
  SDL_Texture* SheetTexture(const DrawItem& item);
  GlyphAtlas* Glyphs(const DrawItem& item, int pixels);
  void EvictFontSizes();
  // Opaque: drawn without blending.
  void DrawQuad(SDL_Texture* texture, const QuadPlacement& placement, const SDL_Rect& source, Color color, bool opaque);

  SDL_Renderer* _renderer = nullptr;
  SDL_Surface* _surface = nullptr;  // the off-screen target; null on a window
  bool _onWindow = false;
  bool _vsync = false;
  std::unique_ptr<SdlSheetTextures> _sheets;  // let go before the renderer
  // By font file and pixel size; null once the font failed to open. Let go before the renderer.
  std::map<std::pair<std::string, int>, std::unique_ptr<GlyphAtlas>> _atlases;
  // The size a line was fitted to its rect at, by font file, asked size, rect width and text, so
  // the sizes tried on the way are not laid out again every frame; emptied when it grows large.
  std::map<std::tuple<std::string, int, float, std::string>, int> _fittedPixels;
  std::uint64_t _frameNumber = 0;
  DrawList _last;  // a window's back buffer is gone once presented: SavePng draws this again
  bool _pictureValid = false;
  int _lastWidth = 0, _lastHeight = 0;
  FrameCost _cost;
  FramePlan _plan;
  std::unique_ptr<SpriteBatch> _batch;
  bool _batching = true;
};

}  // namespace tw
