#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace tw {

struct SpriteSheet;

// The textures of sprite sheet pages, one a page image, made on the renderer that draws them.
// A page that will not load is logged once and then stays null, so its sprites draw as nothing.
class SdlSheetTextures {
 public:
  explicit SdlSheetTextures(SDL_Renderer* renderer) : _renderer(renderer) {}
  ~SdlSheetTextures();
  SdlSheetTextures(const SdlSheetTextures&) = delete;
  SdlSheetTextures& operator=(const SdlSheetTextures&) = delete;

  // The page's texture, loaded now when it is not yet; `neededBy` names the sprite for the log.
  SDL_Texture* Get(const SpriteSheet& sheet, const std::string& neededBy);
  // Texture memory held, 4 bytes a pixel.
  std::size_t Bytes() const;

 private:
  SDL_Renderer* _renderer;
  std::unordered_map<std::string, SDL_Texture*> _textures;  // by image file; null once it failed
};

}  // namespace tw
