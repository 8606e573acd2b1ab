#include "engine/platform/sdl/sdl_sheet_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace tw {

SdlSheetTextures::~SdlSheetTextures() {
  for (auto& [file, texture] : _textures) {
    if (texture) SDL_DestroyTexture(texture);
  }
}

SDL_Texture* SdlSheetTextures::Get(const SpriteSheet& sheet, const std::string& neededBy) {
  const std::string key = sheet.image.string();
  if (auto it = _textures.find(key); it != _textures.end()) return it->second;
  SDL_Texture*& texture = _textures[key];
  SDL_Surface* image = IMG_Load(key.c_str());
  if (!image) {
    Log::Error("sprite sheet '" + sheet.id + "' (needed by sprite '" + neededBy + "'): cannot read its image '" + key +
               "': " + IMG_GetError() + "; its sprites are not drawn");
    return nullptr;
  }
  texture = SDL_CreateTextureFromSurface(_renderer, image);
  SDL_FreeSurface(image);
  if (!texture) {
    Log::Error("sprite sheet '" + sheet.id + "': cannot make a texture of '" + key + "': " + SDL_GetError() +
               "; its sprites are not drawn");
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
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

}  // namespace tw
