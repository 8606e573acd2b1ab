#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/glyph_shelves.h"

namespace tw {

// One font at one pixel size: its glyphs rendered once into a texture of their own, and lines
// of text laid out from them, so a frame's text is quads from a few textures instead of a
// texture a line. The layout and the glyphs' pictures are the ones SDL_ttf gives a whole line
// (the same FreeType hinting and HarfBuzz shaping: kerning and ligatures), so the text looks
// the same, at a fraction of the texture memory.
class GlyphAtlas {
 public:
  // The glyphs of `file` at `pixels` (the size SDL_ttf is asked for); null with `error` when the
  // file cannot be opened as a font.
  static std::unique_ptr<GlyphAtlas> Open(SDL_Renderer* renderer, const std::string& file, int pixels, std::string& error);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  struct PlacedGlyph {
    SDL_Rect source;  // in Texture()
    SDL_Point at;     // the glyph's top-left, from the line's top-left
  };
  struct Line {
    int width = 0, height = 0;  // the box a whole line rendered by SDL_ttf would have
    std::vector<PlacedGlyph> glyphs;
  };
  // Lays out one line of UTF-8 text, putting any glyph not yet rendered into the texture.
  // Empty `error` on success; a glyph that will not render is left out and named (once). The
  // line is kept for the next call with the same text (a frame draws the same labels again);
  // the reference holds until the next call.
  const Line& Layout(const std::string& text, std::string& error);

  // Lines kept for reuse: beyond this the keeping starts afresh.
  static constexpr std::size_t MaxKeptLines = 512;
  std::size_t KeptLines() const { return _lines.size(); }

  // The texture the last Layout's sources refer to (null before any glyph was drawn).
  SDL_Texture* Texture() const { return _texture; }
  int TextureWidth() const { return _textureWidth; }
  int TextureHeight() const { return _textureHeight; }
  std::size_t TextureBytes() const;
  std::size_t GlyphCount() const { return _glyphs.size(); }
  // Textures outgrown during the frame: queued quads may still use them until it is drawn.
  void ReleaseOutgrown();

  std::uint64_t lastFrame = 0;

 private:
  struct Glyph {
    int left = 0, top = 0;  // the picture's offset from the pen, FreeType's way (y up)
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;  // kept so a larger texture can be filled again
    SDL_Point slot{0, 0};                // where it sits in the texture
  };
  struct Fonts;

  GlyphAtlas(SDL_Renderer* renderer, std::unique_ptr<Fonts> fonts);
  const Glyph* Find(unsigned index, std::string& error);
  bool Place(Glyph& glyph);
  bool Grow(Glyph& needed);
  Line Shape(const std::string& text, std::string& error);
  void Upload(const Glyph& glyph);

  SDL_Renderer* _renderer;
  std::unique_ptr<Fonts> _fonts;
  int _ascent = 0, _lineHeight = 0;   // of the font, pixels, as SDL_ttf reckons them
  std::map<unsigned, Glyph> _glyphs;  // by glyph index; an empty picture for a blank glyph
  std::map<unsigned, bool> _failed;   // glyphs that would not render, reported once
  SDL_Texture* _texture = nullptr;
  int _textureWidth = 0, _textureHeight = 0;
  GlyphShelves _shelves;
  std::vector<SDL_Texture*> _outgrown;
  std::unordered_map<std::string, Line> _lines;  // by text; let go when the texture grows
};

}  // namespace tw
