#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/sdl/sdl_page_decoder.h"

struct SDL_Renderer;
struct SDL_Surface;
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
  // Keeps exactly these pages: loads the missing ones (decoded side by side) and lets go of the
  // rest.
  void Use(const std::vector<const SpriteSheet*>& sheets);
  // Pages already being decoded (started before the renderer existed), taken from there when
  // they are first wanted; what is still in it after the next Use is dropped.
  void DecodeAhead(std::unique_ptr<SdlPageDecoder> ahead) { _ahead = std::move(ahead); }

  // Texture memory held, 4 bytes a pixel.
  std::size_t Bytes() const;
  // The image files of the pages held (loaded or failed), for tests and statistics.
  std::vector<std::string> Files() const;

 private:
  // Makes the page's texture from its decoded image (which it frees); null when either failed.
  SDL_Texture* Upload(const SpriteSheet& sheet, SDL_Surface* image, const std::string& decodeError,
                      const std::string& neededBy);

  SDL_Renderer* _renderer;
  std::unordered_map<std::string, SDL_Texture*> _textures;  // by image file; null once it failed
  std::unique_ptr<SdlPageDecoder> _ahead;
};

}  // namespace tw
