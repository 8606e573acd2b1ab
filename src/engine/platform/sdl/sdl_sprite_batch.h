#pragma once

#include <SDL.h>

#include <array>
#include <vector>

namespace tw {

// Where a picture lands in window pixels: the target rectangle, mirrored within itself, then
// turned clockwise by `degrees` about `pivot` (measured from the target's top-left corner), as
// SDL_RenderCopyExF places it.
struct QuadPlacement {
  SDL_FRect target{0, 0, 0, 0};
  float degrees = 0;
  SDL_FPoint pivot{0, 0};
  bool flipX = false;
  bool flipY = false;
};

// Four corners in the order top-left, top-right, bottom-right, bottom-left of the target before
// it turns.
using Quad = std::array<SDL_Vertex, 4>;

// The corners of `source` (pixels of a texture of textureWidth x textureHeight) drawn at
// `placement`, each carrying `color` as its tint and opacity. A texture size of 0 leaves the
// texture coordinates at 0 (a plain rectangle).
Quad QuadCorners(const QuadPlacement& placement, const SDL_Rect& source, int textureWidth, int textureHeight,
                 SDL_Color color);

// The texture coordinate of the edge before texel `pixel` of `size`: the smallest float whose
// product with the size is not below the pixel, so a renderer that turns it back into pixels by
// truncation (SDL's software renderer does) lands on the same texel.
float TexelEdge(int pixel, int size);

// Gathers quads drawn one after another from one texture with one blend mode and hands them to
// SDL as a single SDL_RenderGeometry call. A quad from another texture or blend mode flushes what
// is gathered first, so the drawing order never changes. A null texture draws plain rectangles
// of the vertices' colour with the renderer's blend mode.
//
// SDL's software renderer copies upright quads as rectangles but fills turned ones as triangles
// without filtering, which leaves their edges jagged; with `copyTurned` a turned sprite is drawn
// there by SDL_RenderCopyExF instead, as a call of its own, so screenshots keep their smooth look.
class SpriteBatch {
 public:
  explicit SpriteBatch(SDL_Renderer* renderer, bool copyTurned = false) : _renderer(renderer), _copyTurned(copyTurned) {}

  void Add(SDL_Texture* texture, SDL_BlendMode blend, const Quad& quad);
  // A picture cut from `texture` (null: a plain rectangle of `color`) at `placement`.
  void Add(SDL_Texture* texture, SDL_BlendMode blend, const QuadPlacement& placement, const SDL_Rect& source,
           SDL_Color color);
  // Issues what is gathered; call before drawing anything else and at the end of the frame.
  void Flush();

  // The calls and texture switches (a call from another texture than the call before it) since
  // the last ResetCounts.
  void ResetCounts();
  int DrawCalls() const { return _drawCalls; }
  int TextureSwitches() const { return _textureSwitches; }

 private:
  void Counted(SDL_Texture* texture);

  SDL_Renderer* _renderer;
  bool _copyTurned;
  SDL_Texture* _texture = nullptr;
  SDL_BlendMode _blend = SDL_BLENDMODE_BLEND;
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
  SDL_Texture* _lastDrawn = nullptr;
  int _drawCalls = 0;
  int _textureSwitches = 0;
};

}  // namespace tw
