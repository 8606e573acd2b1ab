/*
 * Turns placed pictures into textured quads and draws runs of them with one SDL call. The
 * placement form of Add computes corners with QuadCorners and passes them to the quad form, which
 * gathers vertices until the texture or blend mode changes and Flush issues them. Turned sprites
 * can bypass the gathering, but flush it first to keep the drawing order. Each issued call goes
 * through Counted for the frame's statistics.
 */
#include "engine/platform/sdl/sdl_sprite_batch.h"

#include <cmath>

namespace tw {

float TexelEdge(int pixel, int size) {
  if (size <= 0) return 0;
  const float fsize = static_cast<float>(size);
  const float target = static_cast<float>(pixel);
  // The division may round down: a product of 2.9999998 instead of 3 would truncate to texel 2, so
  // u is nudged upwards until the product reaches the target. Edge 64 of 256 is exactly 0.25 and
  // needs no nudge.
  float u = target / fsize;
  while (u * fsize < target) u = std::nextafter(u, 2.0f);
  return u;
}

Quad QuadCorners(const QuadPlacement& placement, const SDL_Rect& source, int textureWidth, int textureHeight,
                 SDL_Color color) {
  const SDL_FRect& t = placement.target;
  float u0 = TexelEdge(source.x, textureWidth), u1 = TexelEdge(source.x + source.w, textureWidth);
  float v0 = TexelEdge(source.y, textureHeight), v1 = TexelEdge(source.y + source.h, textureHeight);
  // Mirroring swaps texture coordinates only; the corners stay put, so it happens within the
  // target and before the turn.
  if (placement.flipX) std::swap(u0, u1);
  if (placement.flipY) std::swap(v0, v1);

  // Corners relative to the pivot, then turned; an unturned quad keeps its exact corners, so
  // sprites snapped to whole pixels stay on them.
  const float left = -placement.pivot.x, top = -placement.pivot.y;
  const float right = left + t.w, bottom = top + t.h;
  const SDL_FPoint local[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  // The pivot in window pixels. A 40 x 20 target at (100, 50) with pivot (20, 10) has it at (120,
  // 60); turned by 90 degrees, the top-left corner (-20, -10) becomes (10, -20) and lands at (130,
  // 40).
  const float originX = t.x + placement.pivot.x, originY = t.y + placement.pivot.y;
  float c = 1, s = 0;
  if (placement.degrees != 0) {
    const double radians = placement.degrees * M_PI / 180.0;
    c = static_cast<float>(std::cos(radians));
    s = static_cast<float>(std::sin(radians));
  }
  Quad quad;
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint p = local[i];
    const SDL_FPoint turned = placement.degrees == 0 ? p : SDL_FPoint{c * p.x - s * p.y, s * p.x + c * p.y};
    quad[i].position = {originX + turned.x, originY + turned.y};
    quad[i].color = color;
    quad[i].tex_coord = uv[i];
  }
  return quad;
}

void SpriteBatch::Add(SDL_Texture* texture, SDL_BlendMode blend, const Quad& quad) {
  if (!_vertices.empty() && (texture != _texture || blend != _blend)) Flush();
  _texture = texture;
  _blend = blend;
  // Indices count from the start of the batch: the second quad starts at 4 and adds 4, 5, 6, 4, 6,
  // 7.
  const int first = static_cast<int>(_vertices.size());
  _vertices.insert(_vertices.end(), quad.begin(), quad.end());
  // Both triangles share the top-left to bottom-right diagonal: the layout SDL's software
  // renderer recognises as an upright rectangle and copies as one.
  for (int corner : {0, 1, 2, 0, 2, 3}) _indices.push_back(first + corner);
}

void SpriteBatch::Add(SDL_Texture* texture, SDL_BlendMode blend, const QuadPlacement& placement, const SDL_Rect& source,
                      SDL_Color color) {
  if (_copyTurned && texture && placement.degrees != 0) {
    // Quads gathered earlier must be drawn first, or they would cover this sprite instead of lying
    // under it.
    Flush();
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    const int flip = (placement.flipX ? SDL_FLIP_HORIZONTAL : 0) | (placement.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(_renderer, texture, &source, &placement.target, placement.degrees, &placement.pivot,
                      static_cast<SDL_RendererFlip>(flip));
    Counted(texture);
    return;
  }
  int width = 0, height = 0;
  if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
  Add(texture, blend, QuadCorners(placement, source, width, height, color));
}

// Plain rectangles add no switch but do reset the last texture: texture A, a rectangle, then A
// again makes three calls and two switches.
void SpriteBatch::Counted(SDL_Texture* texture) {
  ++_drawCalls;
  if (texture != _lastDrawn) {
    if (texture) ++_textureSwitches;
    _lastDrawn = texture;
  }
}

void SpriteBatch::Flush() {
  if (_vertices.empty()) return;
  if (_texture) {
    SDL_SetTextureBlendMode(_texture, _blend);
  } else {
    // Without a texture, SDL takes the blend mode from the renderer's draw state.
    SDL_SetRenderDrawBlendMode(_renderer, _blend);
  }
  SDL_RenderGeometry(_renderer, _texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                     static_cast<int>(_indices.size()));
  Counted(_texture);
  _vertices.clear();
  _indices.clear();
}

// Does not flush, so quads still gathered are counted after the reset. Forgetting the last texture
// makes the next textured call count as a switch.
void SpriteBatch::ResetCounts() {
  _drawCalls = 0;
  _textureSwitches = 0;
  _lastDrawn = nullptr;
}

}  // namespace tw
