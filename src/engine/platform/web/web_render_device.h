#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/frame_plan.h"
#include "engine/render/render_device.h"

namespace tw {

class WebGlyphAtlas;
class WebSheetTextures;
struct SpritePlacement;

// Draws frames on the page's canvas with WebGL 2: every item becomes a quad of a vertex buffer,
// and quads drawn one after another from one texture go to the GPU as one draw call. Sprites sit
// on the pixels the window build puts them on (engine/render/sprite_placement.h) and text comes
// from a glyph atlas a font and size, as in the window.
class WebRenderDevice final : public RenderDevice {
 public:
  // On the canvas whose CSS selector is given ("#canvas"); null with `error` when the browser
  // gives no WebGL 2 context.
  static std::unique_ptr<WebRenderDevice> ForCanvas(const std::string& selector, std::string& error);
  ~WebRenderDevice() override;
  WebRenderDevice(const WebRenderDevice&) = delete;
  WebRenderDevice& operator=(const WebRenderDevice&) = delete;

  void Present(const DrawList& frame) override;
  bool StillShows(const DrawList& frame) const override;
  void UseSheets(const std::vector<const SpriteSheet*>& sheets) override;
  // A browser keeps no file system a player can reach: a screenshot is the browser's own.
  std::string SavePng(const std::filesystem::path& file) override;

  // The canvas's drawing buffer, made to match its size on the page times the device's pixel ratio.
  int OutputWidth() const { return _width; }
  int OutputHeight() const { return _height; }
  // Reads the canvas's size on the page and sizes the drawing buffer to it; true when it changed.
  bool FitCanvas();
  std::uint64_t FramesPresented() const { return _frameNumber; }
  // What the last Present cost: GL draw calls and the seconds spent building and issuing them.
  int LastDrawCalls() const { return _drawCalls; }
  // The area the last Present drew, in screen-sized passes (FramePlan).
  double LastScreensDrawn() const { return _screensDrawn; }
  double LastDrawSeconds() const { return _drawSeconds; }
  std::size_t TextureBytes() const;

  static constexpr std::size_t MaxFontSizes = 32;

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  struct AtlasTexture {
    std::unique_ptr<WebGlyphAtlas> atlas;  // null once the font failed to open
    unsigned texture = 0;
    std::uint64_t generation = 0, revision = 0;
  };

  WebRenderDevice(int context, std::string selector);
  bool MakeProgram(std::string& error);
  void Draw(const DrawList& frame);
  void DrawText(const DrawItem& item);
  AtlasTexture* Glyphs(const DrawItem& item, int pixels);
  unsigned AtlasTextureFor(AtlasTexture& entry);
  void EvictFontSizes();
  void AddQuad(unsigned texture, int textureWidth, int textureHeight, const SpritePlacement& placement, int sx, int sy,
               int sw, int sh, Color color, bool opaque);
  void Flush();

  int _context = 0;
  std::string _selector;
  int _width = 0, _height = 0;
  unsigned _program = 0, _vertexArray = 0, _vertexBuffer = 0, _indexBuffer = 0, _white = 0;
  int _screenSizeUniform = -1;
  std::unique_ptr<WebSheetTextures> _sheets;
  std::map<std::pair<std::string, int>, AtlasTexture> _atlases;
  std::vector<unsigned> _outgrown;  // glyph textures replaced this frame: queued quads still use them
  std::vector<Vertex> _vertices;
  unsigned _batchTexture = 0;
  bool _batchOpaque = false;
  FramePlan _plan;
  double _screensDrawn = 0;
  std::size_t _indexCapacity = 0;
  std::uint64_t _frameNumber = 0;
  DrawList _last;
  int _lastWidth = 0, _lastHeight = 0;
  int _drawCalls = 0;
  double _drawSeconds = 0;
};

}  // namespace tw
