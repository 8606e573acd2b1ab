/*
 * Keeps one texture per page image, keyed by file path, and fills that table in two ways. Use
 * names a scene's pages, and those not held become arrivals that UploadSome takes from a decoder
 * and copies to textures in bands of rows over several calls. Get serves drawing: it finishes an
 * arrival on the spot, or loads a page that was never named. A file is either in _textures or in
 * _arriving, not in both, and a failed page is kept as a null texture so it is not tried again
 * while held.
 */
#include "engine/platform/sdl/sdl_sheet_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace tw {

// Must run while the renderer still exists, since SDL destroys a renderer's textures along with
// it. An arrival can own both a surface and a half-filled texture, so both are released.
SdlSheetTextures::~SdlSheetTextures() {
  for (Arrival& arrival : _arriving) {
    if (arrival.image) SDL_FreeSurface(arrival.image);
    if (arrival.texture) SDL_DestroyTexture(arrival.texture);
  }
  for (auto& [file, texture] : _textures) {
    if (texture) SDL_DestroyTexture(texture);
  }
}

// Takes ownership of `image`. This is the one-step path of Get for pages that are not arrivals;
// SDL converts the pixel format itself here, which TakeImage has to do by hand.
SDL_Texture* SdlSheetTextures::Upload(const SpriteSheet& sheet, SDL_Surface* image, const std::string& decodeError,
                                      const std::string& neededBy) {
  const std::string key = sheet.image.string();
  if (!image) {
    Log::Error("sprite sheet '" + sheet.id + "' (" + neededBy + "): cannot read its image '" + key + "': " + decodeError +
               "; its sprites are not drawn");
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, image);
  SDL_FreeSurface(image);  // the texture has its own copy: the decoded page is not kept
  if (!texture) {
    Log::Error("sprite sheet '" + sheet.id + "': cannot make a texture of '" + key + "': " + SDL_GetError() +
               "; its sprites are not drawn");
    return nullptr;
  }
  // The same blending and filtering as in TakeImage, so a page looks alike whichever way it was
  // loaded.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

SDL_Texture* SdlSheetTextures::Get(const SpriteSheet& sheet, const std::string& neededBy) {
  const std::string key = sheet.image.string();
  // A null found here is a remembered failure, returned without another load or log line.
  if (auto it = _textures.find(key); it != _textures.end()) return it->second;
  for (std::size_t i = 0; i < _arriving.size(); ++i) {
    if (_arriving[i].file != key) continue;
    // Drawn before it arrived: the rest of it now, as a page nobody named would be.
    TakeImage(_arriving[i], true);
    // A budget of 0 means all remaining rows, so rows uploaded in earlier frames are not sent
    // again.
    UploadRows(_arriving[i], 0);
    Arrived(i);
    return _textures[key];
  }
  std::string error;
  SDL_Surface* image = nullptr;
  if (_ahead && _ahead->Holds(key)) {
    image = _ahead->Take(key, error);
  } else {
    image = IMG_Load(key.c_str());
    if (!image) error = IMG_GetError();
  }
  SDL_Texture* texture = Upload(sheet, image, error, "needed by sprite '" + neededBy + "'");
  _textures[key] = texture;
  return texture;
}

void SdlSheetTextures::Use(const std::vector<const SpriteSheet*>& sheets) {
  std::set<std::string> wanted;
  for (const SpriteSheet* sheet : sheets) wanted.insert(sheet->image.string());
  // Erasing an unwanted page also forgets a failure, so a page that failed is tried afresh if a
  // later scene names it again.
  for (auto it = _textures.begin(); it != _textures.end();) {
    if (wanted.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second) SDL_DestroyTexture(it->second);
    it = _textures.erase(it);
  }
  for (auto it = _arriving.begin(); it != _arriving.end();) {
    if (wanted.count(it->file)) {
      ++it;
      continue;
    }
    if (it->image) SDL_FreeSurface(it->image);
    if (it->texture) SDL_DestroyTexture(it->texture);
    it = _arriving.erase(it);
  }

  std::set<std::string> queued;
  for (Arrival& arrival : _arriving) {
    queued.insert(arrival.file);
    // A page decoded ahead for this scene is taken from there, not waited for from an older decoder.
    if (!arrival.image && _ahead && _ahead->Holds(arrival.file)) arrival.from = _ahead.get();
  }
  std::vector<Arrival> missing;
  std::vector<std::string> toDecode;
  for (const SpriteSheet* sheet : sheets) {
    const std::string key = sheet->image.string();
    // The insert fails for a file already on its way or named twice in `sheets`, so sheets sharing
    // one image get a single arrival.
    if (_textures.count(key) || !queued.insert(key).second) continue;
    Arrival arrival{sheet->id, key};
    if (_ahead && _ahead->Holds(key)) {
      arrival.from = _ahead.get();
    } else {
      toDecode.push_back(key);
    }
    missing.push_back(std::move(arrival));
  }
  // Moving the unique_ptr leaves the decoder at the same address, so the `from` pointers set above
  // stay valid.
  if (_ahead) _decoders.push_back(std::move(_ahead));
  if (!toDecode.empty()) {
    _decoders.push_back(std::make_unique<SdlPageDecoder>(std::move(toDecode)));
    for (Arrival& arrival : missing) {
      // The arrivals still without a source are exactly those whose files went into `toDecode`.
      if (!arrival.from) arrival.from = _decoders.back().get();
    }
  }
  for (Arrival& arrival : missing) _arriving.push_back(std::move(arrival));
  // Last, because a decoder counts as idle until the arrivals that point to it are in `_arriving`.
  DropIdleDecoders();
}

void SdlSheetTextures::UploadSome(std::size_t bytes) {
  // Stopping at a spent budget also keeps 0 from reaching UploadRows, where it would mean the
  // whole page.
  for (std::size_t i = 0; i < _arriving.size() && bytes > 0;) {
    Arrival& arrival = _arriving[i];
    if (!TakeImage(arrival, false)) {
      ++i;  // still decoding: a later one may be ready
      continue;
    }
    const int rowsBefore = arrival.rows;
    const bool complete = UploadRows(arrival, bytes);
    // Measured before Arrived frees the image. With a pitch of 4096 and a budget of 10000, two
    // rows go up and 8192 is spent, leaving 1808 for the next arrival.
    const std::size_t pitch = arrival.image ? static_cast<std::size_t>(arrival.image->pitch) : 0;
    const std::size_t spent = pitch * static_cast<std::size_t>(arrival.rows - rowsBefore);
    bytes = spent >= bytes ? 0 : bytes - spent;
    if (complete) {
      // Arrived erases entry i and the next one moves into its place, so i stays as it is.
      Arrived(i);
    } else {
      ++i;
    }
  }
  DropIdleDecoders();
}

// True means there is nothing left to wait for, not that it worked: after a failure image and
// texture are both null, UploadRows reports completion and Arrived files the null.
bool SdlSheetTextures::TakeImage(Arrival& arrival, bool wait) {
  if (arrival.image || !arrival.from) return true;
  if (!wait && !arrival.from->Ready(arrival.file)) return false;
  std::string error;
  arrival.image = arrival.from->Take(arrival.file, error);
  // Cleared so that the image is not taken twice and DropIdleDecoders can let the decoder go.
  arrival.from = nullptr;
  if (!arrival.image) {
    Log::Error("sprite sheet '" + arrival.id + "' (used by the scene): cannot read its image '" + arrival.file +
               "': " + error + "; its sprites are not drawn");
    return true;
  }
  // The renderer takes few pixel formats directly; others (a palette page) are converted once.
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(_renderer, &info);
  Uint32 format = arrival.image->format->format;
  const bool direct = std::find(info.texture_formats, info.texture_formats + info.num_texture_formats, format) !=
                      info.texture_formats + info.num_texture_formats;
  // A surface that needs locking is converted as well, because UploadRows reads its pixels without
  // locking it.
  if (!direct || SDL_MUSTLOCK(arrival.image)) {
    // If the renderer lists no formats, or its info could not be read and stayed zeroed, ARGB8888
    // is used.
    format = info.num_texture_formats > 0 ? info.texture_formats[0] : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(arrival.image, format, 0);
    SDL_FreeSurface(arrival.image);
    arrival.image = converted;
    if (!converted) {
      Log::Error("sprite sheet '" + arrival.id + "': cannot convert '" + arrival.file + "': " + SDL_GetError() +
                 "; its sprites are not drawn");
      return true;
    }
  }
  arrival.texture = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_STATIC, arrival.image->w, arrival.image->h);
  if (!arrival.texture) {
    Log::Error("sprite sheet '" + arrival.id + "': cannot make a texture of '" + arrival.file + "': " + SDL_GetError() +
               "; its sprites are not drawn");
    SDL_FreeSurface(arrival.image);
    arrival.image = nullptr;
    return true;
  }
  SDL_SetTextureBlendMode(arrival.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(arrival.texture, SDL_ScaleModeLinear);
  return true;
}

bool SdlSheetTextures::UploadRows(Arrival& arrival, std::size_t bytes) {
  if (!arrival.image || !arrival.texture) return true;  // failed: nothing more to upload
  const int left = arrival.image->h - arrival.rows;
  const std::size_t pitch = static_cast<std::size_t>(arrival.image->pitch);
  // At least one row goes up even when the budget is smaller than a row, so a wide page still
  // makes progress: 1000 bytes at a pitch of 4096 gives one row. The upper limit keeps the last
  // band inside the image.
  const int rows =
      bytes == 0 ? left : static_cast<int>(std::clamp<std::size_t>(bytes / pitch, 1, static_cast<std::size_t>(left)));
  const SDL_Rect band{0, arrival.rows, arrival.image->w, rows};
  // Rows are `pitch` bytes apart, which can be more than the width in pixels takes up.
  const auto* pixels = static_cast<const Uint8*>(arrival.image->pixels) + pitch * static_cast<std::size_t>(arrival.rows);
  if (rows > 0 && SDL_UpdateTexture(arrival.texture, &band, pixels, arrival.image->pitch) != 0) {
    Log::Error("sprite sheet '" + arrival.id + "': cannot upload '" + arrival.file + "': " + SDL_GetError() +
               "; its sprites are not drawn");
    // A partly filled texture is dropped, so the page draws as nothing rather than in part.
    SDL_DestroyTexture(arrival.texture);
    arrival.texture = nullptr;
    return true;
  }
  arrival.rows += rows;
  return arrival.rows >= arrival.image->h;
}

// Erasing shifts the later arrivals down and ends references into `_arriving`, so callers must not
// use theirs afterwards.
void SdlSheetTextures::Arrived(std::size_t index) {
  Arrival& arrival = _arriving[index];
  if (arrival.image) SDL_FreeSurface(arrival.image);  // the texture has its own copy
  _textures[arrival.file] = arrival.texture;
  _arriving.erase(_arriving.begin() + static_cast<std::ptrdiff_t>(index));
}

// Arrivals hold plain pointers to decoders, so one may only be destroyed when no `from` points to
// it.
void SdlSheetTextures::DropIdleDecoders() {
  // A decoder goes once no page on its way is still to be taken from it (its rest is not wanted).
  std::erase_if(_decoders, [&](const std::unique_ptr<SdlPageDecoder>& decoder) {
    return std::none_of(_arriving.begin(), _arriving.end(),
                        [&](const Arrival& arrival) { return arrival.from == decoder.get(); });
  });
}

// A 2048 x 1024 page counts as 8388608 bytes; failed pages count nothing.
std::size_t SdlSheetTextures::Bytes() const {
  std::size_t bytes = 0;
  for (const auto& [file, texture] : _textures) {
    int width = 0, height = 0;
    if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0) {
      bytes += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
  }
  return bytes;
}

std::vector<std::string> SdlSheetTextures::Files() const {
  std::vector<std::string> files;
  for (const auto& [file, texture] : _textures) files.push_back(file);
  for (const Arrival& arrival : _arriving) files.push_back(arrival.file);
  // Sorted because the hash map has no dependable order.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tw
