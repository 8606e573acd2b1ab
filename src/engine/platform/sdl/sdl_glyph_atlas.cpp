/*
 * Renders the glyphs of a font on demand into a shared texture and turns text into lists of
 * rectangles in it. Layout answers from the kept lines or has Shape run HarfBuzz, which asks Find
 * for every glyph. Find renders with FreeType, gets room from Place, or from Grow when the texture
 * is full, and Upload then copies the pixels. Each glyph keeps its coverage in memory, so Grow can
 * fill a larger texture without rendering again. A growth gives the glyphs new places, which is
 * why it drops the kept lines and holds the old texture back until ReleaseOutgrown.
 */
#include "engine/platform/sdl/sdl_glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

namespace tw {

namespace {

// 26.6 fixed point to whole pixels, rounding as FreeType's users do.
int Floor26(long value) { return static_cast<int>((value & -64) / 64); }
// Adding 63 first makes any fraction reach the next pixel: 65 becomes 128 and gives 2, while an
// exact 64 becomes 127 and still gives 1.
int Ceil26(long value) { return Floor26(value + 63); }

constexpr int FirstSide = 128;
constexpr int LargestSide = 4096;
// The hinting SDL_ttf renders with by default: shaping and pictures must both use it.
constexpr FT_Int32 LoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

}  // namespace

// Owns the FreeType and HarfBuzz handles together. Open can fail halfway, so any handle may still
// be null when this is destroyed.
struct GlyphAtlas::Fonts {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;
  hb_buffer_t* buffer = nullptr;

  // The reverse of the order they were made in: the shaper holds a reference to the face, and
  // closing the library would free a face that is still open.
  ~Fonts() {
    if (buffer) hb_buffer_destroy(buffer);
    if (shaper) hb_font_destroy(shaper);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::unique_ptr<GlyphAtlas> GlyphAtlas::Open(SDL_Renderer* renderer, const std::string& file, int pixels,
                                             std::string& error) {
  auto fonts = std::make_unique<Fonts>();
  if (FT_Init_FreeType(&fonts->library) != 0) {
    error = "the font library did not start";
    return nullptr;
  }
  if (FT_New_Face(fonts->library, file.c_str(), 0, &fonts->face) != 0) {
    error = "not a font file that can be read";
    return nullptr;
  }
  // SDL_ttf's size: `pixels` points at its default 72 dots an inch.
  if (!FT_IS_SCALABLE(fonts->face) || FT_Set_Char_Size(fonts->face, 0, static_cast<FT_F26Dot6>(pixels) * 64, 0, 0) != 0) {
    error = "cannot be scaled to " + std::to_string(pixels) + " pixels";
    return nullptr;
  }
  // The size has to be set before this, because HarfBuzz takes its scale from the face when the
  // font is made. The shaper gets its own reference to the face, so both it and the face are
  // released in ~Fonts.
  fonts->shaper = hb_ft_font_create_referenced(fonts->face);
  hb_ft_font_set_load_flags(fonts->shaper, LoadFlags);
  fonts->buffer = hb_buffer_create();
  std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas(renderer, std::move(fonts)));
  return atlas;
}

GlyphAtlas::GlyphAtlas(SDL_Renderer* renderer, std::unique_ptr<Fonts> fonts)
    : _renderer(renderer), _fonts(std::move(fonts)) {
  const FT_Face face = _fonts->face;
  // Turns font units into 26.6 pixels. With 2048 units to the em at 16 pixels the factor is 0.5:
  // an ascender of 1900 gives 950, so 15 pixels. A descender is negative below the baseline, so
  // with -500 the height is 2400 units, 1200 in 26.6, so 19 pixels.
  const FT_Fixed scale = face->size->metrics.y_scale;
  _ascent = Ceil26(FT_MulFix(face->ascender, scale));
  _lineHeight = Ceil26(FT_MulFix(face->ascender - face->descender, scale));
}

GlyphAtlas::~GlyphAtlas() {
  ReleaseOutgrown();
  if (_texture) SDL_DestroyTexture(_texture);
}

std::size_t GlyphAtlas::TextureBytes() const {
  // Four bytes for each ARGB pixel. Outgrown textures still waiting to be freed are not counted.
  return _texture ? static_cast<std::size_t>(_textureWidth) * static_cast<std::size_t>(_textureHeight) * 4 : 0;
}

void GlyphAtlas::ReleaseOutgrown() {
  for (SDL_Texture* texture : _outgrown) SDL_DestroyTexture(texture);
  _outgrown.clear();
}

const GlyphAtlas::Glyph* GlyphAtlas::Find(unsigned index, std::string& error) {
  if (auto it = _glyphs.find(index); it != _glyphs.end()) return &it->second;
  // Returns null without touching `error`, which is how a glyph that failed is reported just the
  // first time.
  if (_failed.count(index)) return nullptr;
  const FT_Face face = _fonts->face;
  // Colour glyphs load as colour bitmaps and are turned away by the grey test, since only coverage
  // is kept. A blank glyph has no width and passes whatever its pixel mode.
  if (FT_Load_Glyph(face, index, LoadFlags | FT_LOAD_COLOR) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0 ||
      (face->glyph->bitmap.width > 0 && face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)) {
    _failed[index] = true;
    error = "glyph " + std::to_string(index) + " cannot be rendered";
    return nullptr;
  }
  // The face has one glyph slot, overwritten by the next load, so everything needed is copied out
  // of it here.
  const FT_GlyphSlot slot = face->glyph;
  Glyph glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(slot->bitmap.width);
  glyph.height = glyph.width > 0 ? static_cast<int>(slot->bitmap.rows) : 0;
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
  for (int row = 0; row < glyph.height; ++row) {
    // A FreeType row can be padded, say 8 bytes for 5 pixels, so the rows are copied one at a time
    // to pack them tightly.
    const unsigned char* from = slot->bitmap.buffer + static_cast<long>(row) * slot->bitmap.pitch;
    std::copy(from, from + glyph.width, glyph.coverage.begin() + static_cast<long>(row) * glyph.width);
  }
  // A blank glyph needs no room: it skips both calls and is still kept below, so a space is loaded
  // just once.
  if (glyph.width > 0 && !Place(glyph) && !Grow(glyph)) {
    _failed[index] = true;
    error = "glyph " + std::to_string(index) + " does not fit a " + std::to_string(LargestSide) + "-pixel texture";
    return nullptr;
  }
  // Added only after Grow has run: Grow places the glyphs in the map and then this one, so adding
  // it earlier would place it twice. Its upload also waits until here, because Grow uploads just
  // those in the map.
  Glyph& kept = _glyphs.emplace(index, std::move(glyph)).first->second;
  if (kept.width > 0) Upload(kept);
  return &kept;
}

// Only reserves room and writes no pixels. On false the glyph's slot is left as it was.
bool GlyphAtlas::Place(Glyph& glyph) {
  if (!_texture) return false;
  const auto slot = _shelves.Place(glyph.width, glyph.height, _textureWidth, _textureHeight);
  if (!slot) return false;
  glyph.slot = {slot->first, slot->second};
  return true;
}

bool GlyphAtlas::Grow(Glyph& needed) {
  // The new page is chosen for all the glyphs kept so far plus the one that did not fit. Until the
  // new texture exists nothing is changed, so a failure leaves the old texture and its places
  // usable.
  std::vector<std::pair<int, int>> sizes;
  for (const auto& [index, glyph] : _glyphs) sizes.emplace_back(glyph.width, glyph.height);
  sizes.emplace_back(needed.width, needed.height);
  // Before there is a texture the search starts from 64 by 128.
  const auto page =
      GrownGlyphPage(_texture ? _textureWidth : FirstSide / 2, _texture ? _textureHeight : FirstSide, LargestSide, sizes);
  if (!page) return false;
  const auto [width, height] = *page;
  SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) return false;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Whole pixels onto whole pixels: no filtering, as the lines of text were drawn.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  // A new texture's contents are undefined, so it is made transparent before any glyph goes in.
  const std::vector<Uint32> clear(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  SDL_UpdateTexture(texture, nullptr, clear.data(), width * 4);
  // The old texture stays until the frame is drawn: quads queued before the growth use it. The
  // kept lines name places in it.
  _lines.clear();
  if (_texture) _outgrown.push_back(_texture);
  _texture = texture;
  _textureWidth = width;
  _textureHeight = height;
  _shelves.Clear();
  // Goes through the glyphs by index, not in the order they first came, and rewrites each slot in
  // place.
  for (auto& [index, glyph] : _glyphs) {
    if (glyph.width == 0) continue;
    Place(glyph);
    Upload(glyph);
  }
  return Place(needed);
}

void GlyphAtlas::Upload(const Glyph& glyph) {
  // White, its coverage as opacity: the colour comes from the quad, as a line's did from SDL_ttf.
  std::vector<Uint32> pixels(glyph.coverage.size());
  // A coverage of 128 becomes 0x80ffffff: white at about half opacity.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = (Uint32{glyph.coverage[i]} << 24) | 0x00ffffffu;
  const SDL_Rect where{glyph.slot.x, glyph.slot.y, glyph.width, glyph.height};
  SDL_UpdateTexture(_texture, &where, pixels.data(), glyph.width * 4);
}

const GlyphAtlas::Line& GlyphAtlas::Layout(const std::string& text, std::string& error) {
  if (auto it = _lines.find(text); it != _lines.end()) return it->second;
  if (_lines.size() >= MaxKeptLines) _lines.clear();
  // Shaping can grow the texture and clear `_lines`, so the line is stored only afterwards, when
  // its places are current. A line found above leaves `error` alone, even if one of its glyphs
  // failed when it was shaped.
  Line line = Shape(text, error);
  return _lines.emplace(text, std::move(line)).first->second;
}

GlyphAtlas::Line GlyphAtlas::Shape(const std::string& text, std::string& error) {
  Line line;
  hb_buffer_t* buffer = _fonts->buffer;
  // The one buffer serves every line. The reset also forgets the direction and script, so they are
  // set again each time.
  hb_buffer_reset(buffer);
  // As SDL_ttf shapes a line: left to right, no script named.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
  // The -1 means text up to its terminating zero, so a zero byte inside the string ends the line
  // there.
  hb_buffer_add_utf8(buffer, text.c_str(), -1, 0, -1);
  hb_shape(_fonts->shaper, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);

  // Every glyph first: a texture that grows moves the ones already placed.
  std::vector<const Glyph*> glyphs(count, nullptr);
  for (unsigned i = 0; i < count; ++i) {
    std::string failed;
    // After shaping, `codepoint` holds a glyph index of the font, no longer a Unicode character.
    glyphs[i] = Find(infos[i].codepoint, failed);
    if (!failed.empty() && error.empty()) error = failed;
  }
  for (unsigned i = 0; i < count; ++i) {
    if (glyphs[i]) glyphs[i] = &_glyphs.at(infos[i].codepoint);
  }

  // Pen positions in 26.6, the line's box and each picture's place, as SDL_ttf measures them.
  long x = 0, y = 0;
  // Starting from the font's line height gives even a line without glyphs its full height.
  // Pictures that reach outside only widen the box.
  int minX = 0, maxX = 0, minY = 0, maxY = _lineHeight;
  std::vector<SDL_Point> at(count);
  for (unsigned i = 0; i < count; ++i) {
    // Offsets shift this glyph alone, while advances carry over to the next. HarfBuzz counts y
    // upwards and the screen downwards, hence the minus for `y_offset`.
    const long penX = x + positions[i].x_offset;
    const long penY = y + static_cast<long>(_ascent) * 64 - positions[i].y_offset;
    x += positions[i].x_advance;
    y += positions[i].y_advance;
    if (!glyphs[i]) continue;
    const Glyph& glyph = *glyphs[i];
    // A pen at 650 is pixel 10, and a left offset of 1 puts the picture at 11. With an ascent of
    // 15 and a top of 12 it starts 3 pixels down.
    at[i] = {Floor26(penX) + glyph.left, Floor26(penY) - glyph.top};
    minX = std::min(minX, at[i].x);
    maxX = std::max(maxX, at[i].x + glyph.width);
    minY = std::min(minY, at[i].y);
    maxY = std::max(maxY, at[i].y + glyph.height);
  }
  // The pen's final position counts too, so a trailing space widens the line.
  maxX = std::max(maxX, Floor26(x));
  line.width = maxX - minX;
  line.height = maxY - minY;
  for (unsigned i = 0; i < count; ++i) {
    if (!glyphs[i] || glyphs[i]->width == 0) continue;
    const Glyph& glyph = *glyphs[i];
    // Moves the box's corner to zero: if the leftmost picture starts at -2, it lands at 0 and the
    // others shift right by 2.
    line.glyphs.push_back({{glyph.slot.x, glyph.slot.y, glyph.width, glyph.height}, {at[i].x - minX, at[i].y - minY}});
  }
  return line;
}

}  // namespace tw
