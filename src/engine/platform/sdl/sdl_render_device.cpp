#include "engine/platform/sdl/sdl_render_device.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_sprite_batch.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/ui/font.h"

namespace tw {

namespace {

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

// The 16:9 part of the picture the world and the interface are drawn in; the rest is bars.
SDL_Rect ViewRect(const DrawList& frame) {
  const Vec2 topLeft = Camera::WorldToScreen(
      {frame.viewCentre.x - frame.viewHalfHeight * Camera::Aspect, frame.viewCentre.y + frame.viewHalfHeight},
      frame.viewCentre, frame.viewHalfHeight);
  const Vec2 bottomRight = Camera::WorldToScreen(
      {frame.viewCentre.x + frame.viewHalfHeight * Camera::Aspect, frame.viewCentre.y - frame.viewHalfHeight},
      frame.viewCentre, frame.viewHalfHeight);
  const int left = static_cast<int>(std::lround(topLeft.x));
  const int top = static_cast<int>(std::lround(topLeft.y));
  return {left, top, static_cast<int>(std::lround(bottomRight.x)) - left,
          static_cast<int>(std::lround(bottomRight.y)) - top};
}

void SetDrawColor(SDL_Renderer* renderer, Color color) {
  SDL_SetRenderDrawColor(renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
}

SDL_Color ToSdl(Color color) { return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)}; }

bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::string TextKey(const DrawItem& item, int pixels) {
  char colour[16];
  std::snprintf(colour, sizeof colour, "%02x%02x%02x%02x", Channel(item.color.r), Channel(item.color.g),
                Channel(item.color.b), Channel(item.color.a));
  return item.font->file.string() + '\n' + std::to_string(pixels) + '\n' + colour + '\n' + item.text;
}

}  // namespace

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::Offscreen(int width, int height, std::string& error) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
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
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
    return nullptr;
  }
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
  // TTF_Init counts its callers, so several devices (a window and a screenshot) can share it.
  _fontsReady = TTF_Init() == 0;
  if (!_fontsReady) Log::Error(std::string("text cannot be drawn: the font library did not start: ") + TTF_GetError());
}

SdlRenderDevice::~SdlRenderDevice() {
  for (auto& [key, text] : _texts) {
    if (text.texture) SDL_DestroyTexture(text.texture);
  }
  for (auto& [key, font] : _fonts) {
    if (font) TTF_CloseFont(font);
  }
  _sheets.reset();
  if (_fontsReady) TTF_Quit();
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
  ++_frameNumber;
  _cost = FrameCost{};
  const Clock::time_point start = Clock::now();
  Draw(frame);
  const Clock::time_point drawn = Clock::now();
  if (_onWindow) {
    _last = frame;
    SDL_RenderPresent(_renderer);
    _pictureValid = true;
    SDL_GetRendererOutputSize(_renderer, &_lastWidth, &_lastHeight);
  }
  _cost.drawSeconds = std::chrono::duration<double>(drawn - start).count();
  _cost.presentSeconds = std::chrono::duration<double>(Clock::now() - drawn).count();
  EvictTexts();
}

bool SdlRenderDevice::StillShows(const DrawList& frame) const {
  if (!_onWindow || !_pictureValid) return false;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(_renderer, &width, &height);
  return width == _lastWidth && height == _lastHeight && SameFrame(frame, _last);
}

std::size_t SdlRenderDevice::TextureBytes() const {
  std::size_t bytes = 0;
  const auto add = [&](SDL_Texture* texture) {
    int width = 0, height = 0;
    if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0) {
      bytes += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
  };
  bytes += _sheets->Bytes();
  for (const auto& [key, text] : _texts) add(text.texture);
  return bytes;
}

void SdlRenderDevice::Draw(const DrawList& frame) {
  _batch->ResetCounts();
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
  SDL_RenderClear(_renderer);
  const SDL_Rect view = ViewRect(frame);
  // Opaque whatever the data says, so the picture (and a screenshot of it) never shows through.
  Color clear = frame.clearColor;
  clear.a = 1;
  SetDrawColor(_renderer, clear);
  SDL_RenderFillRect(_renderer, &view);
  SDL_RenderSetClipRect(_renderer, &view);
  for (const DrawItem& item : frame.Items()) {
    switch (item.kind) {
      case DrawItem::Kind::WorldSprite: DrawWorldSprite(item, frame); break;
      case DrawItem::Kind::ScreenSprite: DrawScreenSprite(item); break;
      case DrawItem::Kind::ScreenText: DrawText(item); break;
    }
    if (!_batching) _batch->Flush();
  }
  _batch->Flush();
  SDL_RenderSetClipRect(_renderer, nullptr);
  _cost.drawCalls = _batch->DrawCalls();
  _cost.textureSwitches = _batch->TextureSwitches();
}

void SdlRenderDevice::DrawQuad(SDL_Texture* texture, const QuadPlacement& placement, const SDL_Rect& source,
                               Color color) {
  _batch->Add(texture, SDL_BLENDMODE_BLEND, placement, source, ToSdl(color));
}

SDL_Texture* SdlRenderDevice::SheetTexture(const DrawItem& item) {
  if (!item.sprite || !item.sprite->sheet) return nullptr;
  return _sheets->Get(*item.sprite->sheet, item.sprite->id);
}

void SdlRenderDevice::DrawWorldSprite(const DrawItem& item, const DrawList& frame) {
  if (item.color.a <= 0 || item.scale.x == 0 || item.scale.y == 0) return;
  SDL_Texture* texture = SheetTexture(item);
  if (!texture) return;
  const Sprite& sprite = *item.sprite;
  const Vec2 at = Camera::WorldToScreen(item.position, frame.viewCentre, frame.viewHalfHeight);
  const Vec2 oneRight = Camera::WorldToScreen({item.position.x + 1, item.position.y}, frame.viewCentre,
                                              frame.viewHalfHeight);
  const float screenPerUnit = oneRight.x - at.x;
  const Vec2 size = sprite.WorldSize();
  const float width = size.x * std::fabs(item.scale.x) * screenPerUnit;
  const float height = size.y * std::fabs(item.scale.y) * screenPerUnit;

  // Off the picture whichever way it is turned: skip the call (a wave may hold thousands).
  const float reach = width + height;
  if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > static_cast<float>(Screen::Width()) ||
      at.y - reach > static_cast<float>(Screen::Height())) {
    return;
  }

  const bool flipX = item.scale.x < 0;
  const bool flipY = item.scale.y < 0;
  // The pivot counts from the bottom; the screen from the top. A flip mirrors the picture about
  // the pivot, so the pivot moves to the other side of the rectangle.
  float pivotX = sprite.pivot.x;
  float pivotY = 1 - sprite.pivot.y;
  if (flipX) pivotX = 1 - pivotX;
  if (flipY) pivotY = 1 - pivotY;
  const SDL_Rect source{sprite.x, sprite.y, sprite.width, sprite.height};
  SDL_FRect target{at.x - pivotX * width, at.y - pivotY * height, width, height};
  if (std::fmod(item.rotationDegrees, 360.0f) == 0) {
    // Snap both edges to whole pixels, so sprites laid edge to edge (tiles) meet without a seam
    // whatever the window's scale; rounding position and size apart leaves one-pixel gaps.
    const float left = std::round(target.x);
    const float top = std::round(target.y);
    target = {left, top, std::round(target.x + target.w) - left, std::round(target.y + target.h) - top};
  }
  QuadPlacement placement;
  placement.target = target;
  placement.pivot = {at.x - target.x, at.y - target.y};
  // World angles turn anticlockwise with y up; the screen's turn clockwise with y down.
  placement.degrees = -item.rotationDegrees;
  placement.flipX = flipX;
  placement.flipY = flipY;
  DrawQuad(texture, placement, source, item.color);
}

void SdlRenderDevice::DrawScreenSprite(const DrawItem& item) {
  if (item.color.a <= 0 || item.rect.width <= 0 || item.rect.height <= 0) return;
  QuadPlacement placement;
  placement.target = {item.rect.x, item.rect.y, item.rect.width, item.rect.height};
  if (!item.sprite) {
    // An image without a sprite is a plain rectangle of its colour.
    DrawQuad(nullptr, placement, {0, 0, 0, 0}, item.color);
    return;
  }
  SDL_Texture* texture = SheetTexture(item);
  if (!texture) return;
  const Sprite& sprite = *item.sprite;
  DrawQuad(texture, placement, {sprite.x, sprite.y, sprite.width, sprite.height}, item.color);
}

TTF_Font* SdlRenderDevice::OpenFont(const DrawItem& item, int pixels) {
  const std::pair<std::string, int> key{item.font->file.string(), pixels};
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  TTF_Font*& font = _fonts[key];
  font = TTF_OpenFont(key.first.c_str(), pixels);
  if (!font) {
    // Once a file, not once a size: a broken font would otherwise log at every size it is asked for.
    const bool firstForFile = std::none_of(_fonts.begin(), _fonts.end(), [&](const auto& entry) {
      return entry.first.first == key.first && entry.first.second != pixels;
    });
    if (firstForFile) {
      Log::Error("font '" + item.font->id + "': cannot open '" + key.first + "': " + TTF_GetError() +
                 "; text in it is not drawn");
    }
  }
  return font;
}

void SdlRenderDevice::DrawText(const DrawItem& item) {
  if (!_fontsReady || !item.font || item.text.empty() || item.color.a <= 0) return;
  const int pixels = std::max(1, static_cast<int>(std::lround(item.fontPixels)));
  const std::string key = TextKey(item, pixels);
  auto it = _texts.find(key);
  if (it == _texts.end()) {
    TextTexture made;
    if (TTF_Font* font = OpenFont(item, pixels)) {
      const SDL_Color colour{Channel(item.color.r), Channel(item.color.g), Channel(item.color.b), 255};
      if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, item.text.c_str(), colour)) {
        made.texture = SDL_CreateTextureFromSurface(_renderer, surface);
        made.width = surface->w;
        made.height = surface->h;
        SDL_FreeSurface(surface);
        if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
      } else {
        Log::Error("font '" + item.font->id + "': cannot draw the text '" + item.text + "': " + TTF_GetError());
      }
    }
    it = _texts.emplace(key, made).first;
  }
  TextTexture& text = it->second;
  text.lastFrame = _frameNumber;
  if (!text.texture) return;

  const ScreenRect& rect = item.rect;
  float x = rect.x + (rect.width - static_cast<float>(text.width)) / 2;
  if (item.align == TextAlign::Left) x = rect.x;
  if (item.align == TextAlign::Right) x = rect.x + rect.width - static_cast<float>(text.width);
  const float y = rect.y + (rect.height - static_cast<float>(text.height)) / 2;
  // Whole pixels: text drawn between them comes out blurred.
  QuadPlacement placement;
  placement.target = {std::round(x), std::round(y), static_cast<float>(text.width), static_cast<float>(text.height)};
  // The line is rendered in its colour already: only its opacity is left to apply.
  DrawQuad(text.texture, placement, {0, 0, text.width, text.height}, {1, 1, 1, item.color.a});
}

void SdlRenderDevice::EvictTexts() {
  if (_texts.size() <= MaxCachedTexts) return;
  // Down to half the bound at once, so a label that changes every frame does not sweep every frame.
  std::vector<std::pair<std::uint64_t, std::string>> old;
  for (const auto& [key, text] : _texts) {
    if (text.lastFrame != _frameNumber) old.emplace_back(text.lastFrame, key);
  }
  std::sort(old.begin(), old.end());
  const std::size_t excess = _texts.size() - MaxCachedTexts / 2;
  for (std::size_t i = 0; i < old.size() && i < excess; ++i) {
    auto it = _texts.find(old[i].second);
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    _texts.erase(it);
  }
}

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
  SDL_FreeSurface(pixels);
  return error;
}

}  // namespace tw
