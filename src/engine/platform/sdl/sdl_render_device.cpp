/*
 * Draws a DrawList through an SDL renderer, onto a window or into a picture in memory. Present
 * calls Draw, where the plan settles whether an item is skipped, drawn opaque or blended, and
 * sprites and glyphs alike become quads in one batch. Draw ends by flushing that batch, and only
 * then may Present free outgrown glyph textures and evict idle font sizes. On a window the last
 * list is kept, so that StillShows can compare with it and SavePng can draw it again.
 */
#include "engine/platform/sdl/sdl_render_device.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_glyph_atlas.h"
#include "engine/platform/sdl/sdl_sprite_batch.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_placement.h"
#include "engine/render/text_fit.h"
#include "engine/ui/font.h"

namespace tw {

namespace {

// About 2 ms of uploading a frame on a software GL driver; a 2048 x 2048 page takes 8 frames.
constexpr std::size_t PageBytesPerFrame = 2u << 20;

// Clamped first, so values outside 0 to 1 cannot wrap around in a byte; 0.5 gives 127.5 and rounds
// to 128.
Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

void SetDrawColor(SDL_Renderer* renderer, Color color) {
  SDL_SetRenderDrawColor(renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
}

SDL_Color ToSdl(Color color) { return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)}; }

// Also false when SDL cannot describe the renderer.
bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

// A width or height below 1 is raised to 1. The software renderer draws straight into the surface,
// so the device keeps both and the surface has to outlive the renderer.
std::unique_ptr<SdlRenderDevice> SdlRenderDevice::Offscreen(int width, int height, std::string& error) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
            " picture to draw in: " + SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    error = std::string("cannot make the software renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(renderer, surface, false, false));
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::ForWindow(SDL_Window* window, std::string& error) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Without a usable accelerated renderer the window is still drawn, by the processor.
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
    return nullptr;
  }
  // Asking for vsync does not guarantee it, so the renderer is asked what it got. If that fails,
  // the zeroed info reads as no vsync.
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(renderer, nullptr, true, vsync));
}

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, bool onWindow, bool vsync)
    : _renderer(renderer),
      _surface(surface),
      _onWindow(onWindow),
      _vsync(vsync),
      _sheets(std::make_unique<SdlSheetTextures>(renderer)),
      _batch(std::make_unique<SpriteBatch>(renderer, IsSoftware(renderer))) {
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

// Textures belong to the renderer, so the atlases and sheets go before it. The surface goes last,
// since an offscreen renderer draws into it.
SdlRenderDevice::~SdlRenderDevice() {
  _atlases.clear();
  _sheets.reset();
  SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

int SdlRenderDevice::OutputWidth() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(_renderer, &width, &height);
  return width;
}

int SdlRenderDevice::OutputHeight() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(_renderer, &width, &height);
  return height;
}

void SdlRenderDevice::Present(const DrawList& frame) {
  using Clock = std::chrono::steady_clock;
  // Counted before drawing, because DrawText stamps the atlases it uses with this number and
  // EvictFontSizes compares against it.
  ++_frameNumber;
  _cost = FrameCost{};
  const Clock::time_point start = Clock::now();
  Draw(frame);
  const Clock::time_point drawn = Clock::now();
  if (_onWindow) {
    // A copy, because the comparison and the redraw come after this call, when the caller may have
    // changed its list.
    _last = frame;
    SDL_RenderPresent(_renderer);
    _pictureValid = true;
    SDL_GetRendererOutputSize(_renderer, &_lastWidth, &_lastHeight);
  }
  _cost.drawSeconds = std::chrono::duration<double>(drawn - start).count();
  // Measured from the end of Draw, so on a window with vsync it includes the wait for the screen.
  _cost.presentSeconds = std::chrono::duration<double>(Clock::now() - drawn).count();
  // Every quad is drawn now: textures the atlases outgrew this frame can go.
  for (auto& [key, atlas] : _atlases) {
    if (atlas) atlas->ReleaseOutgrown();
  }
  EvictFontSizes();
  // After the picture is out: the pages the scene may draw later come in a frame's share at a time.
  _sheets->UploadSome(PageBytesPerFrame);
}

// Offscreen this is always false. The size is compared as well as the contents, because a resized
// window needs drawing even when its list is the same.
bool SdlRenderDevice::StillShows(const DrawList& frame) const {
  if (!_onWindow || !_pictureValid) return false;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(_renderer, &width, &height);
  return width == _lastWidth && height == _lastHeight && SameFrame(frame, _last);
}

std::size_t SdlRenderDevice::TextureBytes() const {
  std::size_t bytes = _sheets->Bytes();
  for (const auto& [key, atlas] : _atlases) {
    // A font that failed to open keeps a null entry, which has no textures.
    if (atlas) bytes += atlas->TextureBytes();
  }
  return bytes;
}

void SdlRenderDevice::Draw(const DrawList& frame) {
  // Reset here and not in Present, because SavePng draws too; the counts in `_cost` then describe
  // that redraw.
  _batch->ResetCounts();
  SDL_RenderSetClipRect(_renderer, nullptr);
  const int width = Screen::Width(), height = Screen::Height();
  // Asks for each sprite's texture while planning, so that the plan knows which sprites have
  // something to draw.
  _plan.Plan(frame, width, height,
             [this](const Sprite& sprite) { return _sheets->Get(*sprite.sheet, sprite.id) != nullptr; });
  // The whole picture is the view: a screen of any shape shows more of the world, never bars.
  // Cleared only where opaque art leaves a pixel uncovered; opaque whatever the data says, so the
  // picture (and a screenshot of it) never shows through.
  if (_plan.ClearNeeded() || OutputWidth() != width || OutputHeight() != height) {
    // A differing output size forces the clear, because the plan worked out coverage for `width`
    // by `height` alone.
    Color clear = frame.clearColor;
    clear.a = 1;
    SetDrawColor(_renderer, clear);
    SDL_RenderClear(_renderer);
  }
  const std::vector<DrawItem>& items = frame.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The plan has one entry for each item at the same index, skipped ones included, so the two
    // lists are walked together in drawing order.
    const FramePlan::Item& planned = _plan.Items()[i];
    if (planned.draw == FramePlan::Draw::Skip) continue;
    if (items[i].kind == DrawItem::Kind::ScreenText) {
      DrawText(items[i]);
    } else {
      DrawSprite(items[i], planned);
    }
    // With batching off, each item is sent by itself.
    if (!_batching) _batch->Flush();
  }
  // Quads still waiting must go out before the counts are read and before Present shows the
  // picture or frees textures.
  _batch->Flush();
  _cost.drawCalls = _batch->DrawCalls();
  _cost.textureSwitches = _batch->TextureSwitches();
  _cost.screensDrawn = _plan.ScreensDrawn();
}

// A null texture means a plain rectangle of the colour. Opaque quads are drawn with blending off
// and replace what is under them.
void SdlRenderDevice::DrawQuad(SDL_Texture* texture, const QuadPlacement& placement, const SDL_Rect& source, Color color,
                               bool opaque) {
  _batch->Add(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, placement, source, ToSdl(color));
}

SDL_Texture* SdlRenderDevice::SheetTexture(const DrawItem& item) {
  if (!item.sprite || !item.sprite->sheet) return nullptr;
  return _sheets->Get(*item.sprite->sheet, item.sprite->id);
}

void SdlRenderDevice::DrawSprite(const DrawItem& item, const FramePlan::Item& planned) {
  const SpritePlacement& place = planned.place;
  QuadPlacement placement;
  placement.target = {place.x, place.y, place.width, place.height};
  placement.pivot = {place.pivot.x, place.pivot.y};
  placement.degrees = place.degrees;
  placement.flipX = place.flipX;
  placement.flipY = place.flipY;
  const bool opaque = planned.draw == FramePlan::Draw::Opaque;
  if (!item.sprite) {
    // An image without a sprite is a plain rectangle of its colour: whole, or the pieces of it
    // that art drawn later does not hide.
    if (planned.pieces == 0) DrawQuad(nullptr, placement, {0, 0, 0, 0}, item.color, opaque);
    // With no pieces the whole rectangle was drawn above and this loop does nothing. With 2
    // pieces, only those two quads are drawn and the hidden part is left out.
    for (std::uint32_t i = 0; i < planned.pieces; ++i) {
      const SpritePlacement& piece = _plan.Pieces(planned)[i];
      QuadPlacement part;
      part.target = {piece.x, piece.y, piece.width, piece.height};
      DrawQuad(nullptr, part, {0, 0, 0, 0}, item.color, opaque);
    }
    return;
  }
  SDL_Texture* texture = SheetTexture(item);
  // A sprite whose page has no texture is left out of the picture, without a log entry here.
  if (!texture) return;
  const Sprite& sprite = *item.sprite;
  DrawQuad(texture, placement, {sprite.x, sprite.y, sprite.width, sprite.height}, item.color, opaque);
}

// Finds or opens the atlas for a font file at one pixel size. A failure is stored as a null entry,
// so a broken font is not opened again at that size every frame.
GlyphAtlas* SdlRenderDevice::Glyphs(const DrawItem& item, int pixels) {
  const std::pair<std::string, int> key{item.font->file.string(), pixels};
  if (auto it = _atlases.find(key); it != _atlases.end()) return it->second.get();
  std::string error;
  std::unique_ptr<GlyphAtlas>& atlas = _atlases[key];
  atlas = GlyphAtlas::Open(_renderer, key.first, pixels, error);
  if (!atlas) {
    // Once a file, not once a size: a broken font would otherwise log at every size it is asked for.
    const bool firstForFile = std::none_of(_atlases.begin(), _atlases.end(), [&](const auto& entry) {
      return entry.first.first == key.first && entry.first.second != pixels;
    });
    if (firstForFile) {
      Log::Error("font '" + item.font->id + "': cannot open '" + key.first + "': " + error + "; text in it is not drawn");
    }
  }
  return atlas.get();
}

void SdlRenderDevice::DrawText(const DrawItem& item) {
  if (!item.font || item.text.empty() || item.color.a <= 0) return;
  // Rounded to whole pixels and at least 1: 13.6 asks for 14, and 0.2 for 1.
  const int asked = std::max(1, static_cast<int>(std::lround(item.fontPixels)));
  // Everything the fitted size depends on. Remembering it lets later frames begin at the size that
  // fitted instead of trying the larger ones again.
  const std::tuple<std::string, int, float, std::string> fitKey{item.font->file.string(), asked, item.rect.width, item.text};
  const auto fitted = _fittedPixels.find(fitKey);
  int pixels = fitted != _fittedPixels.end() ? fitted->second : asked;
  GlyphAtlas* atlas = nullptr;
  const GlyphAtlas::Line* laidOut = nullptr;
  // Smaller until the line fits its rectangle: text never spills out of its frame.
  for (int tries = 0; tries < 8; ++tries) {
    // Each try may open an atlas for its size. The loop stops when the fitting returns the size
    // just laid out: if 20 leads to 17 and 17 to 17 again, the second layout is the one drawn. At
    // most 8 sizes are laid out.
    atlas = Glyphs(item, pixels);
    if (!atlas) return;
    std::string error;
    laidOut = &atlas->Layout(item.text, error);
    if (!error.empty()) {
      Log::Error("font '" + item.font->id + "': cannot draw all of the text '" + item.text + "': " + error);
    }
    const int next = FittedFontPixels(asked, pixels, laidOut->width, item.rect.width);
    if (next == pixels) break;
    pixels = next;
  }
  // Only the atlas that is drawn from is stamped. Sizes merely tried on the way keep the number
  // they had, so they soon count as idle.
  atlas->lastFrame = _frameNumber;
  if (fitted == _fittedPixels.end()) {
    // Starting afresh bounds the memory for text that keeps changing, at the cost of fitting the
    // current texts once more.
    if (_fittedPixels.size() >= 1024) _fittedPixels.clear();
    _fittedPixels.emplace(fitKey, pixels);
  }
  const GlyphAtlas::Line& line = *laidOut;
  // Text of only spaces has a width but no pictures to draw.
  if (line.glyphs.empty()) return;

  // Placed as the whole line's picture was: aligned in the rect, centred up and down.
  const Vec2 origin = PlaceTextLine(item, line.width, line.height);
  const float left = origin.x, top = origin.y;
  for (const GlyphAtlas::PlacedGlyph& glyph : line.glyphs) {
    QuadPlacement placement;
    placement.target = {left + static_cast<float>(glyph.at.x), top + static_cast<float>(glyph.at.y),
                        static_cast<float>(glyph.source.w), static_cast<float>(glyph.source.h)};
    // Always blended, because the glyph's shape is in its opacity: drawn opaque, each letter would
    // be a filled box. The texture is asked for after the layout, which may have replaced it.
    DrawQuad(atlas->Texture(), placement, glyph.source, item.color, false);
    // The plan is told of each glyph's rectangle here, before Draw reads ScreensDrawn for the
    // cost.
    SpritePlacement counted;
    counted.x = placement.target.x;
    counted.y = placement.target.y;
    counted.width = placement.target.w;
    counted.height = placement.target.h;
    _plan.Count(counted);
  }
}

// Drops atlases unused for more than IdleFontFrames frames, then the least recently used ones if
// too many remain. Erasing an atlas destroys its texture, so this must run after the batch has
// been flushed.
void SdlRenderDevice::EvictFontSizes() {
  // A font that failed stays failed (and reported once): only the glyphs of working ones go.
  std::erase_if(_atlases,
                [&](const auto& entry) { return entry.second && entry.second->lastFrame + IdleFontFrames < _frameNumber; });
  if (_atlases.size() <= MaxFontSizes) return;
  // Down to half the bound at once, so text that changes size every frame does not sweep every frame.
  std::vector<std::pair<std::uint64_t, std::pair<std::string, int>>> old;
  for (const auto& [key, atlas] : _atlases) {
    // Sizes drawn in this frame are spared, as they are likely to be needed in the next. Failed
    // fonts are passed over too, though they count towards the size of the map.
    if (atlas && atlas->lastFrame != _frameNumber) old.emplace_back(atlas->lastFrame, key);
  }
  // Pairs sort by their first part, the frame number, so the longest unused come first.
  std::sort(old.begin(), old.end());
  // If the bound were 32, 33 entries would give an excess of 17 and leave 16. Fewer go when too
  // few are old enough to be listed.
  const std::size_t excess = _atlases.size() - MaxFontSizes / 2;
  for (std::size_t i = 0; i < old.size() && i < excess; ++i) _atlases.erase(old[i].second);
}

// Returns an empty string on success, otherwise what went wrong. A window's back buffer is
// undefined once it has been presented, so the last frame is drawn again and read back without
// being shown. Offscreen, the surface still holds the last picture.
std::string SdlRenderDevice::SavePng(const std::filesystem::path& file) {
  if (_onWindow) Draw(_last);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(_renderer, &width, &height);
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!pixels) return std::string("cannot make a picture to save: ") + SDL_GetError();
  std::string error;
  if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) != 0) {
    error = std::string("cannot read the frame back: ") + SDL_GetError();
  } else if (IMG_SavePNG(pixels, file.string().c_str()) != 0) {
    error = "cannot write the PNG '" + file.string() + "': " + IMG_GetError();
  }
  // Reached on failure as well as success, so the copy is freed either way.
  SDL_FreeSurface(pixels);
  return error;
}

}  // namespace tw
