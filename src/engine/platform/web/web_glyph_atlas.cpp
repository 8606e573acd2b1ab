/*
 * Turns UTF-8 text into rectangles to copy from one coverage picture, which it fills with glyphs
 * as they are first needed. Layout answers from the kept lines or has Shape make a new one: Shape
 * turns characters into glyph indices, has Find render and place each, then walks a pen along
 * them. Find asks Place for a slot and, failing that, Grow for a new picture. A kept glyph holds
 * its own pixels, so Grow redraws by copying, without rendering again.
 */
#include "engine/platform/web/web_glyph_atlas.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace tw {

namespace {

constexpr int FirstSide = 128;
constexpr int LargestSide = 4096;

// The window build's glyphs come from FreeType, which keeps sizes in 16.16 and 26.6 fixed point:
// its rounding is copied so that a line has the same ascent, height and advances here.
long MulFix(long a, long b) {
  // Rounds on magnitudes, so halves go away from zero on both sides: 1 by 0x8000 (a half) gives 1
  // and -1 by 0x8000 gives -1, where shifting the signed product would give 0.
  const bool negative = (a < 0) != (b < 0);
  const long long product = (static_cast<long long>(a < 0 ? -a : a) * (b < 0 ? -b : b) + 0x8000) >> 16;
  return static_cast<long>(negative ? -product : product);
}
// Rounds to nearest for a non-negative a and a positive b, which Open checks before calling: 16
// pixels (1024 in 26.6) over 2048 units give 32768, half of a 64th of a pixel for each unit.
long DivFix(long a, long b) { return static_cast<long>(((static_cast<long long>(a) << 16) + b / 2) / b); }
// Masking first rounds down below zero too, where division alone would go towards zero: -1 becomes
// -64 and so -1, not 0.
int Floor26(long value) { return static_cast<int>((value & -64) / 64); }
int Ceil26(long value) { return Floor26(value + 63); }
long Round26(long value) { return (value + 32) & -64; }

// The next character of UTF-8 text; a broken sequence is one replacement character a byte, as
// the window build's shaper reads it.
std::uint32_t NextCharacter(const std::string& text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  int length = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : (first >> 3) == 30 ? 4 : 0;
  if (length == 1) {
    ++at;
    return first;
  }
  std::uint32_t value = length == 2 ? first & 0x1f : length == 3 ? first & 0x0f : first & 0x07;
  // The length is checked before any following byte is read, so a sequence cut off by the end of
  // the text counts as broken. A stray continuation byte has length 0 and is broken as well.
  bool good = length > 0 && at + static_cast<std::size_t>(length) <= text.size();
  for (int i = 1; good && i < length; ++i) {
    if ((byte(at + static_cast<std::size_t>(i)) >> 6) != 2) good = false;
    value = (value << 6) | (byte(at + static_cast<std::size_t>(i)) & 0x3f);
  }
  if (!good || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) {
    ++at;
    return 0xfffd;
  }
  at += static_cast<std::size_t>(length);
  return value;
}

}  // namespace

// info points into bytes, so bytes must stay unchanged for as long as the font is used.
struct WebGlyphAtlas::Font {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  int pixels = 0;
  long scale = 0;  // 16.16, FreeType's x and y scale at this size
  float floatScale = 0;
};

std::unique_ptr<WebGlyphAtlas> WebGlyphAtlas::Open(const std::string& file, int pixels, std::string& error) {
  auto font = std::make_unique<Font>();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "not a font file that can be read";
    return nullptr;
  }
  font->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (font->bytes.empty() || stbtt_GetFontOffsetForIndex(font->bytes.data(), 0) < 0 ||
      !stbtt_InitFont(&font->info, font->bytes.data(), stbtt_GetFontOffsetForIndex(font->bytes.data(), 0))) {
    error = "not a font file that can be read";
    return nullptr;
  }
  // The units per em sit 18 bytes into the font's head table; ttUSHORT is stb_truetype's own
  // big-endian reader, in reach because its implementation is compiled in here.
  const int unitsPerEm = ttUSHORT(font->info.data + font->info.head + 18);
  if (pixels <= 0 || unitsPerEm <= 0) {
    error = "cannot be scaled to " + std::to_string(pixels) + " pixels";
    return nullptr;
  }
  font->pixels = pixels;
  // The fixed-point scale gives metrics in 64ths of a pixel; the float one is for rendering
  // glyphs.
  font->scale = DivFix(static_cast<long>(pixels) * 64, unitsPerEm);
  font->floatScale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixels));
  return std::unique_ptr<WebGlyphAtlas>(new WebGlyphAtlas(std::move(font)));
}

WebGlyphAtlas::WebGlyphAtlas(std::unique_ptr<Font> font) : _font(std::move(font)) {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&_font->info, &ascent, &descent, &gap);
  // With 2048 units to the em at 16 pixels, an ascent of 1900 is 950 in 26.6, or 14.8 pixels, and
  // becomes 15. The descent is negative, so subtracting it adds the depth below the baseline; the
  // line gap is left out.
  _ascent = Ceil26(MulFix(ascent, _font->scale));
  _lineHeight = Ceil26(MulFix(ascent - descent, _font->scale));
}

WebGlyphAtlas::~WebGlyphAtlas() = default;

// A failure fills error the first time only; later calls return null and leave it alone, so an
// empty error does not prove there is a glyph.
const WebGlyphAtlas::Glyph* WebGlyphAtlas::Find(int index, std::string& error) {
  if (auto it = _glyphs.find(index); it != _glyphs.end()) return &it->second;
  if (_failed.count(index)) return nullptr;
  Glyph glyph;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const float scale = _font->floatScale;
  stbtt_GetGlyphBitmapBox(&_font->info, index, scale, scale, &x0, &y0, &x1, &y1);
  if (!stbtt_IsGlyphEmpty(&_font->info, index) && x1 > x0 && y1 > y0) {
    glyph.left = x0;
    // The box has y growing downwards from the baseline: a glyph reaching 12 pixels above it has
    // y0 = -12 and top = 12.
    glyph.top = -y0;
    glyph.width = x1 - x0;
    glyph.height = y1 - y0;
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
    stbtt_MakeGlyphBitmap(&_font->info, glyph.coverage.data(), glyph.width, glyph.height, glyph.width, scale, scale, index);
  }
  // A blank glyph such as a space has no width: it needs no slot, but is kept so that the next
  // lookup finds it.
  if (glyph.width > 0 && !Place(glyph) && !Grow(glyph)) {
    _failed[index] = true;
    error = "glyph " + std::to_string(index) + " does not fit a " + std::to_string(LargestSide) + "-pixel texture";
    return nullptr;
  }
  // Kept only once it has a slot: Grow places everything in _glyphs and then the needed glyph,
  // which would otherwise be placed twice.
  Glyph& kept = _glyphs.emplace(index, std::move(glyph)).first->second;
  if (kept.width > 0) {
    Copy(kept);
    ++_revision;
  }
  return &kept;
}

bool WebGlyphAtlas::Place(Glyph& glyph) {
  if (_width == 0) return false;
  const auto slot = _shelves.Place(glyph.width, glyph.height, _width, _height);
  if (!slot) return false;
  glyph.slotX = slot->first;
  glyph.slotY = slot->second;
  return true;
}

// Nothing changes until a page size is found, so a failure there leaves the old picture and its
// lines usable. With no picture yet, the search starts from 64 by 128.
bool WebGlyphAtlas::Grow(Glyph& needed) {
  std::vector<std::pair<int, int>> sizes;
  for (const auto& [index, glyph] : _glyphs) sizes.emplace_back(glyph.width, glyph.height);
  sizes.emplace_back(needed.width, needed.height);
  const auto page = GrownGlyphPage(_width ? _width : FirstSide / 2, _width ? _height : FirstSide, LargestSide, sizes);
  if (!page) return false;
  const auto [width, height] = *page;
  _width = width;
  _height = height;
  _coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  _shelves.Clear();
  _lines.clear();  // they name places in the old picture
  ++_generation;
  for (auto& [index, glyph] : _glyphs) {
    if (glyph.width == 0) continue;
    Place(glyph);
    Copy(glyph);
  }
  return Place(needed);
}

void WebGlyphAtlas::Copy(const Glyph& glyph) {
  for (int row = 0; row < glyph.height; ++row) {
    const auto from = glyph.coverage.begin() + static_cast<long>(row) * glyph.width;
    std::copy(from, from + glyph.width, _coverage.begin() + static_cast<long>(glyph.slotY + row) * _width + glyph.slotX);
  }
}

const WebGlyphAtlas::Line& WebGlyphAtlas::Layout(const std::string& text, std::string& error) {
  if (auto it = _lines.find(text); it != _lines.end()) return it->second;
  if (_lines.size() >= MaxKeptLines) _lines.clear();
  // Shape must finish before the line is stored, because a picture that grows on the way empties
  // _lines.
  Line line = Shape(text, error);
  return _lines.emplace(text, std::move(line)).first->second;
}

WebGlyphAtlas::Line WebGlyphAtlas::Shape(const std::string& text, std::string& error) {
  std::vector<int> indices;
  for (std::size_t at = 0; at < text.size();) {
    indices.push_back(stbtt_FindGlyphIndex(&_font->info, static_cast<int>(NextCharacter(text, at))));
  }
  const std::size_t count = indices.size();
  // Every glyph first: a picture that grows moves the ones already placed.
  std::vector<const Glyph*> glyphs(count, nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    std::string failed;
    glyphs[i] = Find(indices[i], failed);
    if (!failed.empty() && error.empty()) error = failed;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (glyphs[i]) glyphs[i] = &_glyphs.at(indices[i]);
  }

  // Pen positions in 26.6: each advance rounded to whole pixels as hinting leaves it; the line's
  // box as the window build measures it. No pair kerning: the window's lines of the shipped fonts
  // have none (the glyph test compares them), and with it the browser's came out up to 6 % narrower.
  Line line;
  long x = 0;
  // The box starts at the full line height, so an empty text is still _lineHeight tall; glyphs
  // reaching outside can only enlarge it.
  int minX = 0, maxX = 0, minY = 0, maxY = _lineHeight;
  std::vector<int> atX(count), atY(count);
  for (std::size_t i = 0; i < count; ++i) {
    const long penX = x;
    const long penY = static_cast<long>(_ascent) * 64;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&_font->info, indices[i], &advance, &bearing);
    // The pen moves on even for a glyph that failed, leaving its gap. An advance of 9.5 pixels
    // (608) becomes 640, ten whole pixels.
    x += Round26(MulFix(advance, _font->scale));
    if (!glyphs[i]) continue;
    const Glyph& glyph = *glyphs[i];
    atX[i] = Floor26(penX) + glyph.left;
    atY[i] = Floor26(penY) - glyph.top;
    minX = std::min(minX, atX[i]);
    maxX = std::max(maxX, atX[i] + glyph.width);
    minY = std::min(minY, atY[i]);
    maxY = std::max(maxY, atY[i] + glyph.height);
  }
  // Counts the advance of trailing spaces, which have no pixels to widen the box.
  maxX = std::max(maxX, Floor26(x));
  line.width = maxX - minX;
  line.height = maxY - minY;
  for (std::size_t i = 0; i < count; ++i) {
    if (!glyphs[i] || glyphs[i]->width == 0) continue;
    const Glyph& glyph = *glyphs[i];
    // Positions are taken from the box's corner: if the first glyph starts at -1, minX is -1 and
    // it lands at 0.
    line.glyphs.push_back({{glyph.slotX, glyph.slotY, glyph.width, glyph.height}, atX[i] - minX, atY[i] - minY});
  }
  return line;
}

}  // namespace tw
