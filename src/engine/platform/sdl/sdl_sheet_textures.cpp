#include "engine/platform/sdl/sdl_sheet_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace tw {

SdlSheetTextures::~SdlSheetTextures() {
  for (auto& [file, texture] : _textures) {
    if (texture) SDL_DestroyTexture(texture);
  }
}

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
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

SDL_Texture* SdlSheetTextures::Get(const SpriteSheet& sheet, const std::string& neededBy) {
  const std::string key = sheet.image.string();
  if (auto it = _textures.find(key); it != _textures.end()) return it->second;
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
  for (auto it = _textures.begin(); it != _textures.end();) {
    if (wanted.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second) SDL_DestroyTexture(it->second);
    it = _textures.erase(it);
  }

  std::vector<const SpriteSheet*> missing;
  std::set<std::string> queued;
  std::vector<std::string> toDecode;
  for (const SpriteSheet* sheet : sheets) {
    const std::string key = sheet->image.string();
    if (_textures.count(key) || !queued.insert(key).second) continue;
    missing.push_back(sheet);
    if (!_ahead || !_ahead->Holds(key)) toDecode.push_back(key);
  }
  SdlPageDecoder decoder(std::move(toDecode));
  for (const SpriteSheet* sheet : missing) {
    const std::string key = sheet->image.string();
    SdlPageDecoder& from = _ahead && _ahead->Holds(key) ? *_ahead : decoder;
    std::string error;
    SDL_Surface* image = from.Take(key, error);
    _textures[key] = Upload(*sheet, image, error, "used by the scene");
  }
  _ahead.reset();
}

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
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tw
