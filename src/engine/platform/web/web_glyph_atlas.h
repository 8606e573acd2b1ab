#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/glyph_shelves.h"

namespace tw {

// One font at one pixel size for the browser, where FreeType and HarfBuzz are not to be had:
// stb_truetype renders each glyph once into a coverage picture of its own, and lines are laid out
// from them with the font's advances rounded to whole pixels (no pair kerning), measured as
// the window build measures a line (the same ascent, line height and box). It keeps pixels only;
// the render device makes the texture from them. Plain C++, so the window build's tests can
// compare its lines with the window's.
class WebGlyphAtlas {
 public:
  // The glyphs of `file` at `pixels` (em size in pixels); null with `error` when the file cannot
  // be read as a font.
  static std::unique_ptr<WebGlyphAtlas> Open(const std::string& file, int pixels, std::string& error);
  ~WebGlyphAtlas();
  WebGlyphAtlas(const WebGlyphAtlas&) = delete;
  WebGlyphAtlas& operator=(const WebGlyphAtlas&) = delete;

  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  struct PlacedGlyph {
    Rect source;  // in the coverage picture
    int atX = 0;  // the glyph's top-left, from the line's top-left
    int atY = 0;
  };
  struct Line {
    int width = 0, height = 0;
    std::vector<PlacedGlyph> glyphs;
  };
  // Lays out one line of UTF-8 text, rendering any glyph not yet in the picture. Empty `error` on
  // success; a glyph that will not render is left out and named (once), and a character the font
  // lacks is drawn as its missing-glyph box, as in the window build. The line is kept for the next call with the same text;
  // the reference holds until the next call.
  const Line& Layout(const std::string& text, std::string& error);

  static constexpr std::size_t MaxKeptLines = 512;

  // The picture: one byte of coverage a pixel, rows top to bottom.
  const std::vector<std::uint8_t>& Coverage() const { return _coverage; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  // Goes up when the picture was made anew at another size (every glyph moved): a texture made
  // from an older one must be made again, and lines laid out before then point into the old one.
  std::uint64_t Generation() const { return _generation; }
  // Goes up whenever pixels were added (new glyphs in free space; nothing already drawn moves).
  std::uint64_t Revision() const { return _revision; }
  std::size_t GlyphCount() const { return _glyphs.size(); }

  std::uint64_t lastFrame = 0;

 private:
  struct Glyph {
    int left = 0, top = 0;  // the picture's offset from the pen, y up
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
    int slotX = 0, slotY = 0;
  };
  struct Font;

  explicit WebGlyphAtlas(std::unique_ptr<Font> font);
  const Glyph* Find(int index, std::string& error);
  bool Place(Glyph& glyph);
  bool Grow(Glyph& needed);
  void Copy(const Glyph& glyph);
  Line Shape(const std::string& text, std::string& error);

  std::unique_ptr<Font> _font;
  int _ascent = 0, _lineHeight = 0;
  std::map<int, Glyph> _glyphs;  // by glyph index
  std::map<int, bool> _failed;
  std::vector<std::uint8_t> _coverage;
  int _width = 0, _height = 0;
  GlyphShelves _shelves;
  std::uint64_t _generation = 0, _revision = 0;
  std::unordered_map<std::string, Line> _lines;
};

}  // namespace tw
