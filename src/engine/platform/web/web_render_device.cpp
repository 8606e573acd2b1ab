/*
 * Draws a frame on a WebGL 2 canvas. ForCanvas makes the context, the one shader program and the
 * buffers, and sizes the canvas. Present then runs Draw, which asks the frame plan what to skip or
 * draw without blending and turns the remaining items, in list order, into quads. AddQuad collects
 * quads while texture and blending stay the same, and Flush sends them as one draw call. Text goes
 * through glyph atlases held by font file and size, with a GL texture for each that is refreshed
 * when the atlas changes. Textures that queued quads may still use are deleted after the last
 * Flush.
 */
#include "engine/platform/web/web_render_device.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/web/web_glyph_atlas.h"
#include "engine/platform/web/web_sheet_textures.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_placement.h"
#include "engine/render/text_fit.h"
#include "engine/ui/font.h"

namespace tw {

namespace {

// Maps canvas pixels, with y running down, to clip space, with y running up. On an 800 by 600
// screen, (0, 0) becomes (-1, 1), (200, 150) becomes (-0.5, 0.5) and (800, 600) becomes (1, -1).
// The division needs a screen size above zero, which FitCanvas keeps.
const char* const VertexShader = R"(#version 300 es
in vec2 position;
in vec2 texel;
in vec4 tint;
uniform vec2 screenSize;
out vec2 uv;
out vec4 colour;
void main() {
  uv = texel;
  colour = tint;
  gl_Position = vec4(position.x / screenSize.x * 2.0 - 1.0, 1.0 - position.y / screenSize.y * 2.0, 0.0, 1.0);
}
)";

// The tint multiplies the texel, so a white texel gives the plain tint and a tint's alpha fades
// the picture.
const char* const FragmentShader = R"(#version 300 es
precision mediump float;
in vec2 uv;
in vec4 colour;
uniform sampler2D picture;
out vec4 pixel;
void main() { pixel = texture(picture, uv) * colour; }
)";

// Clamps first, so a colour out of range cannot wrap round in the byte: 1.2 gives 255, -0.1 gives
// 0, and 0.5 gives 127.5, rounded to 128.
std::uint8_t Channel(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

// Returns 0 on failure, a name GL never gives a real shader, with the reason in `error`. On
// success the caller owns the shader.
unsigned Compile(unsigned kind, const char* source, std::string& error) {
  const unsigned shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("a shader does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Leaves the new texture bound and without storage: the callers rely on that binding for the
// glTexImage2D that follows.
unsigned MakeTexture() {
  unsigned texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Whole pixels onto whole pixels: glyphs are not filtered, as in the window build.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Clamped at the edges, so a coordinate that lands just outside the picture does not fetch the
  // opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace

std::unique_ptr<WebRenderDevice> WebRenderDevice::ForCanvas(const std::string& selector, std::string& error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;  // an opaque picture, as the window's
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  // The browser may discard the buffer once it has shown it, so a Present has to produce the whole
  // picture and cannot add to the previous one.
  attributes.preserveDrawingBuffer = EM_FALSE;
  // WebGL 2 itself is all the drawing uses: turning on every extension the browser offers took a
  // twentieth of a second of the start.
  attributes.enableExtensionsByDefault = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attributes);
  // Emscripten reports failure as zero or a negative code, so a valid handle is above zero.
  if (context <= 0) {
    error = "this browser gives no WebGL 2 drawing on the page";
    return nullptr;
  }
  // GL calls go to the current context, so this must come before MakeProgram. From the next line
  // the device owns the context: if MakeProgram fails, its destructor destroys it.
  emscripten_webgl_make_context_current(context);
  std::unique_ptr<WebRenderDevice> device(new WebRenderDevice(static_cast<int>(context), selector));
  if (!device->MakeProgram(error)) return nullptr;
  device->FitCanvas();
  return device;
}

WebRenderDevice::WebRenderDevice(int context, std::string selector)
    : _context(context), _selector(std::move(selector)), _sheets(std::make_unique<WebSheetTextures>()) {}

// Also runs on a device whose MakeProgram stopped halfway, hence the tests for names still 0. The
// sheets are reset by hand because members are otherwise destroyed after this body, when the
// context would already be gone. The context itself goes last.
WebRenderDevice::~WebRenderDevice() {
  _sheets.reset();
  for (auto& [key, entry] : _atlases) {
    if (entry.texture) glDeleteTextures(1, &entry.texture);
  }
  for (unsigned texture : _outgrown) glDeleteTextures(1, &texture);
  if (_white) glDeleteTextures(1, &_white);
  if (_vertexBuffer) glDeleteBuffers(1, &_vertexBuffer);
  if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
  if (_vertexArray) glDeleteVertexArrays(1, &_vertexArray);
  if (_program) glDeleteProgram(_program);
  emscripten_webgl_destroy_context(_context);
}

bool WebRenderDevice::MakeProgram(std::string& error) {
  const unsigned vertex = Compile(GL_VERTEX_SHADER, VertexShader, error);
  if (!vertex) return false;
  const unsigned fragment = Compile(GL_FRAGMENT_SHADER, FragmentShader, error);
  if (!fragment) return false;
  _program = glCreateProgram();
  glAttachShader(_program, vertex);
  glAttachShader(_program, fragment);
  // Locations take effect at linking, so they are bound before it. They must match the indices
  // given to glVertexAttribPointer below.
  glBindAttribLocation(_program, 0, "position");
  glBindAttribLocation(_program, 1, "texel");
  glBindAttribLocation(_program, 2, "tint");
  glLinkProgram(_program);
  // The shaders are attached, so GL only marks them here and frees them along with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(_program, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "the drawing program does not link";
    return false;
  }
  glUseProgram(_program);
  _screenSizeUniform = glGetUniformLocation(_program, "screenSize");
  glUniform1i(glGetUniformLocation(_program, "picture"), 0);

  // The vertex array remembers the index buffer and the attribute layout, so Draw need only bind
  // it again. The GL_ARRAY_BUFFER binding is not part of it: Flush relies on the vertex buffer
  // staying bound from here on.
  glGenVertexArrays(1, &_vertexArray);
  glBindVertexArray(_vertexArray);
  glGenBuffers(1, &_vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glGenBuffers(1, &_indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  // GL_TRUE scales the bytes to 0 to 1, so 255 reaches the shader as 1.0. It keeps a colour to 4
  // bytes a vertex instead of 16.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));

  // Plain rectangles are drawn from one white texel, so every quad goes through one program.
  _white = MakeTexture();
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Straight alpha, as SDL blends: colour by the source's opacity, opacity added over.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  return true;
}

// Example: 360 by 640 CSS pixels at a ratio of 1.5 give a buffer of 540 by 960. A canvas with no
// size on the page still gets 1 by 1. The size is set only when it differs, because setting it
// clears the canvas even to the same value.
bool WebRenderDevice::FitCanvas() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(_selector.c_str(), &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  if (width == _width && height == _height) return false;
  emscripten_set_canvas_element_size(_selector.c_str(), width, height);
  _width = width;
  _height = height;
  return true;
}

void WebRenderDevice::UseSheets(const std::vector<const SpriteSheet*>& sheets) { _sheets->Use(sheets); }

std::string WebRenderDevice::SavePng(const std::filesystem::path& file) {
  return "cannot write '" + file.string() + "' from the browser: take the page's own screenshot";
}

// Four bytes a texel, so a 512 by 512 atlas counts 1,048,576. The single white texel is left out.
std::size_t WebRenderDevice::TextureBytes() const {
  std::size_t bytes = _sheets->Bytes();
  for (const auto& [key, entry] : _atlases) {
    if (entry.atlas && entry.texture) bytes += static_cast<std::size_t>(entry.atlas->Width()) * entry.atlas->Height() * 4;
  }
  return bytes;
}

// False before the first Present, and after FitCanvas has changed the size, since resizing wiped
// the picture even if the frame is the same.
bool WebRenderDevice::StillShows(const DrawList& frame) const {
  // Until drawn again the page keeps showing the canvas's last picture.
  return _frameNumber > 0 && _width == _lastWidth && _height == _lastHeight && SameFrame(frame, _last);
}

void WebRenderDevice::Present(const DrawList& frame) {
  const double start = emscripten_get_now();
  // Raised before drawing: DrawText stamps the atlases it uses with this number, and
  // EvictFontSizes spares those that carry it.
  ++_frameNumber;
  _drawCalls = 0;
  Draw(frame);
  _last = frame;
  _lastWidth = _width;
  _lastHeight = _height;
  // Draw ended with a Flush, so no queued quad refers to these textures any more. The same holds
  // for those EvictFontSizes deletes.
  for (unsigned texture : _outgrown) glDeleteTextures(1, &texture);
  _outgrown.clear();
  EvictFontSizes();
  // Milliseconds to seconds, taken before LoadOne so that loading ahead is not counted as drawing.
  // It is the time to issue the calls, not the time the GPU takes to finish them.
  _drawSeconds = (emscripten_get_now() - start) / 1000.0;
  // After the picture is out: one page the scene may draw later.
  _sheets->LoadOne();
}

void WebRenderDevice::Draw(const DrawList& frame) {
  glViewport(0, 0, _width, _height);
  glUseProgram(_program);
  glUniform2f(_screenSizeUniform, static_cast<float>(_width), static_cast<float>(_height));
  glBindVertexArray(_vertexArray);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_SCISSOR_TEST);
  // The plan gets the same test that skips a sprite without a texture further down, so both agree
  // on which sprites appear. Its items match the frame's by index, which the loop depends on.
  _plan.Plan(frame, _width, _height, [this](const Sprite& sprite) { return _sheets->Get(*sprite.sheet, sprite.id) != 0; });
  // The whole picture is the view: a screen of any shape shows more of the world, never bars.
  // Cleared only where opaque art leaves a pixel uncovered; opaque whatever the data says, so the
  // picture never shows through.
  if (_plan.ClearNeeded()) {
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const std::vector<DrawItem>& items = frame.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    const FramePlan::Item& planned = _plan.Items()[i];
    if (planned.draw == FramePlan::Draw::Skip) continue;
    if (item.kind == DrawItem::Kind::ScreenText) {
      DrawText(item);
      continue;
    }
    const bool opaque = planned.draw == FramePlan::Draw::Opaque;
    if (!item.sprite) {
      // An image without a sprite is a plain rectangle of its colour: whole, or the pieces of it
      // that art drawn later does not hide.
      if (planned.pieces == 0) AddQuad(_white, 1, 1, planned.place, 0, 0, 1, 1, item.color, opaque);
      for (std::uint32_t piece = 0; piece < planned.pieces; ++piece) {
        AddQuad(_white, 1, 1, _plan.Pieces(planned)[piece], 0, 0, 1, 1, item.color, opaque);
      }
      continue;
    }
    const unsigned texture = _sheets->Get(*item.sprite->sheet, item.sprite->id);
    if (!texture) continue;
    const Sprite& sprite = *item.sprite;
    AddQuad(texture, sprite.sheet->width, sprite.sheet->height, planned.place, sprite.x, sprite.y, sprite.width,
            sprite.height, item.color, opaque);
  }
  // Sends the last batch, which no later quad would push out.
  Flush();
  // Read after the loop because DrawText adds its glyphs to the plan's count while drawing.
  _screensDrawn = _plan.ScreensDrawn();
}

// Queues one quad, with the source rectangle in texels and the placement in canvas pixels. A
// change of texture or blending sends the batch first. Batches are never reordered, since later
// items must cover earlier ones: quads from textures A, B, A cost three draw calls.
void WebRenderDevice::AddQuad(unsigned texture, int textureWidth, int textureHeight, const SpritePlacement& placement,
                              int sx, int sy, int sw, int sh, Color color, bool opaque) {
  if (!_vertices.empty() && (texture != _batchTexture || opaque != _batchOpaque)) Flush();
  _batchTexture = texture;
  _batchOpaque = opaque;
  const float tw = static_cast<float>(std::max(1, textureWidth)), th = static_cast<float>(std::max(1, textureHeight));
  // Texels to fractions of the texture: a sprite at 64, 32 wide, on a sheet 256 wide spans 0.25 to
  // 0.375. A flip swaps the two ends and leaves the corners where they are.
  float u0 = static_cast<float>(sx) / tw, u1 = static_cast<float>(sx + sw) / tw;
  float v0 = static_cast<float>(sy) / th, v1 = static_cast<float>(sy + sh) / th;
  if (placement.flipX) std::swap(u0, u1);
  if (placement.flipY) std::swap(v0, v1);
  // Corners about the pivot, then turned; an unturned quad keeps its exact corners.
  const float left = -placement.pivot.x, top = -placement.pivot.y;
  const float right = left + placement.width, bottom = top + placement.height;
  const float local[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  // The pivot's place on the canvas. With x 100, width 40 and pivot 20, the local corners are -20
  // and 20 about 120, so an unturned quad spans 100 to 140.
  const float originX = placement.x + placement.pivot.x, originY = placement.y + placement.pivot.y;
  float c = 1, s = 0;
  if (placement.degrees != 0) {
    const double radians = placement.degrees * M_PI / 180.0;
    c = static_cast<float>(std::cos(radians));
    s = static_cast<float>(std::sin(radians));
  }
  const std::uint8_t r = Channel(color.r), g = Channel(color.g), b = Channel(color.b), a = Channel(color.a);
  for (int i = 0; i < 4; ++i) {
    const float px = local[i][0], py = local[i][1];
    // As y runs down, positive degrees turn clockwise on screen: at 90 the corner (-20, -10) moves
    // to (10, -20).
    const float x = placement.degrees == 0 ? px : c * px - s * py;
    const float y = placement.degrees == 0 ? py : s * px + c * py;
    _vertices.push_back({originX + x, originY + y, uv[i][0], uv[i][1], r, g, b, a});
  }
}

void WebRenderDevice::Flush() {
  if (_vertices.empty()) return;
  const std::size_t quads = _vertices.size() / 4;
  // The index pattern is the same for any batch, so it is uploaded again only when a batch
  // outgrows it. Capacity at least doubles: from 100, a batch of 120 quads gives 200, one of 250
  // gives 250.
  if (quads > _indexCapacity) {
    _indexCapacity = std::max<std::size_t>(quads, _indexCapacity * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve(_indexCapacity * 6);
    for (std::size_t q = 0; q < _indexCapacity; ++q) {
      // Two triangles share the diagonal from corner 0 to corner 2: the second quad uses 4, 5, 6
      // and 4, 6, 7.
      for (std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(static_cast<std::uint32_t>(q * 4) + corner);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  }
  // Bound here and not in AddQuad, because making or refilling a texture while quads are queued
  // changes the binding.
  glBindTexture(GL_TEXTURE_2D, _batchTexture);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(),
               GL_STREAM_DRAW);
  // Opaque art replaces what is under it: no blending, so the GPU need not read the picture back.
  if (_batchOpaque) glDisable(GL_BLEND);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  if (_batchOpaque) glEnable(GL_BLEND);
  ++_drawCalls;
  _vertices.clear();
}

// Opens an atlas on first use. A font that fails to open keeps its entry with a null atlas, so it
// is not tried again at that size. The pointer stays valid while other sizes are added, as a
// std::map does not move its entries.
WebRenderDevice::AtlasTexture* WebRenderDevice::Glyphs(const DrawItem& item, int pixels) {
  const std::pair<std::string, int> key{item.font->file.string(), pixels};
  if (auto it = _atlases.find(key); it != _atlases.end()) return &it->second;
  std::string error;
  AtlasTexture& entry = _atlases[key];
  entry.atlas = WebGlyphAtlas::Open(key.first, pixels, error);
  if (!entry.atlas) {
    // Once a file, not once a size: a broken font would otherwise log at every size it is asked for.
    const bool firstForFile = std::none_of(_atlases.begin(), _atlases.end(), [&](const auto& other) {
      // The entry just added is already in the map, so its own size is left out of the search.
      return other.first.first == key.first && other.first.second != pixels;
    });
    if (firstForFile) {
      Log::Error("font '" + item.font->id + "': cannot open '" + key.first + "': " + error + "; text in it is not drawn");
    }
  }
  return &entry;
}

// Must be called after Layout, which may have added glyphs. A new generation gets a new texture, a
// new revision refills the present one, and with neither nothing is uploaded.
unsigned WebRenderDevice::AtlasTextureFor(AtlasTexture& entry) {
  const WebGlyphAtlas& atlas = *entry.atlas;
  if (entry.texture && entry.generation == atlas.Generation() && entry.revision == atlas.Revision()) return entry.texture;
  if (!entry.texture || entry.generation != atlas.Generation()) {
    // Quads queued from the old picture still draw from the old texture this frame.
    if (entry.texture) _outgrown.push_back(entry.texture);
    entry.texture = MakeTexture();
  } else {
    // Quads already queued will read the refilled texture, so this depends on glyphs keeping their
    // places within a generation.
    glBindTexture(GL_TEXTURE_2D, entry.texture);
  }
  // White, the coverage as opacity: the colour comes from the quad.
  std::vector<std::uint8_t> pixels(atlas.Coverage().size() * 4, 255);
  // Coverage 128 becomes (255, 255, 255, 128), which a red tint turns into red at about half
  // opacity.
  for (std::size_t i = 0; i < atlas.Coverage().size(); ++i) pixels[i * 4 + 3] = atlas.Coverage()[i];
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.Width(), atlas.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, _batchTexture);
  entry.generation = atlas.Generation();
  entry.revision = atlas.Revision();
  return entry.texture;
}

void WebRenderDevice::DrawText(const DrawItem& item) {
  if (!item.font || item.text.empty() || item.color.a <= 0) return;
  const int asked = std::max(1, static_cast<int>(std::lround(item.fontPixels)));
  int pixels = asked;
  AtlasTexture* entry = nullptr;
  const WebGlyphAtlas::Line* laidOut = nullptr;
  // Smaller until the line fits its rectangle, as in the window: text never spills out of its frame.
  for (int tries = 0; tries < 8; ++tries) {
    entry = Glyphs(item, pixels);
    if (!entry->atlas) return;
    entry->atlas->lastFrame = _frameNumber;
    std::string error;
    laidOut = &entry->atlas->Layout(item.text, error);
    // An error does not drop the line: the glyphs that were laid out are still drawn.
    if (!error.empty()) {
      Log::Error("font '" + item.font->id + "': cannot draw all of the text '" + item.text + "': " + error);
    }
    const int next = FittedFontPixels(asked, pixels, laidOut->width, item.rect.width);
    if (next == pixels) break;
    // If the tries run out here, `entry` and `laidOut` still belong together, both from the last
    // size laid out. The new `pixels` is then not used.
    pixels = next;
  }
  const WebGlyphAtlas::Line& line = *laidOut;
  if (line.glyphs.empty()) return;
  const unsigned texture = AtlasTextureFor(*entry);
  const Vec2 origin = PlaceTextLine(item, line.width, line.height);
  for (const WebGlyphAtlas::PlacedGlyph& glyph : line.glyphs) {
    SpritePlacement place;
    place.x = origin.x + static_cast<float>(glyph.atX);
    place.y = origin.y + static_cast<float>(glyph.atY);
    place.width = static_cast<float>(glyph.source.w);
    place.height = static_cast<float>(glyph.source.h);
    AddQuad(texture, entry->atlas->Width(), entry->atlas->Height(), place, glyph.source.x, glyph.source.y, glyph.source.w,
            glyph.source.h, item.color, false);
    _plan.Count(place);
  }
}

// Drops the sizes unused for longest. With 33 entries and a bound of 32 the excess is 17, leaving
// 16. Sizes used in this frame and fonts that failed to open are not candidates, so more may
// remain.
void WebRenderDevice::EvictFontSizes() {
  if (_atlases.size() <= MaxFontSizes) return;
  // Down to half the bound at once, so text that changes size every frame does not sweep every frame.
  std::vector<std::pair<std::uint64_t, std::pair<std::string, int>>> old;
  for (const auto& [key, entry] : _atlases) {
    if (entry.atlas && entry.atlas->lastFrame != _frameNumber) old.emplace_back(entry.atlas->lastFrame, key);
  }
  // Pairs sort by frame number first, so the oldest lead.
  std::sort(old.begin(), old.end());
  const std::size_t excess = _atlases.size() - MaxFontSizes / 2;
  for (std::size_t i = 0; i < old.size() && i < excess; ++i) {
    AtlasTexture& entry = _atlases[old[i].second];
    if (entry.texture) glDeleteTextures(1, &entry.texture);
    _atlases.erase(old[i].second);
  }
}

}  // namespace tw
