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
  // Keeps exactly these pages and lets go of the rest. The missing ones start decoding side by
  // side and arrive through UploadSome, a frame at a time; one drawn before then loads at once.
  void Use(const std::vector<const SpriteSheet*>& sheets);
  // Pages already being decoded (started before the renderer existed), taken from there when
  // they are first wanted; what is still in it after the next Use is dropped.
  void DecodeAhead(std::unique_ptr<SdlPageDecoder> ahead) { _ahead = std::move(ahead); }
  // Uploads about `bytes` of the pages on their way, of those already decoded (it never waits),
  // so that a frame's share of the uploading stays small.
  void UploadSome(std::size_t bytes);

  // Texture memory held, 4 bytes a pixel, of the pages fully uploaded.
  std::size_t Bytes() const;
  // The image files of the pages held (loaded, on their way or failed), for tests and statistics.
  std::vector<std::string> Files() const;
  // How many pages are still on their way.
  std::size_t Arriving() const { return _arriving.size(); }

 private:
  // A page named by the scene, not drawn yet: decoding, then uploaded a band of rows at a time.
  struct Arrival {
    std::string id;
    std::string file;
    SdlPageDecoder* from = nullptr;
    SDL_Surface* image = nullptr;    // once taken from the decoder
    SDL_Texture* texture = nullptr;  // made once the image is there; not drawn until complete
    int rows = 0;                    // uploaded so far
  };

  // Makes the page's texture from its decoded image (which it frees); null when either failed.
  SDL_Texture* Upload(const SpriteSheet& sheet, SDL_Surface* image, const std::string& decodeError,
                      const std::string& neededBy);
  // Takes the arrival's image, waiting for it when `wait`; false when it is not decoded yet.
  bool TakeImage(Arrival& arrival, bool wait);
  // Uploads rows of the arrival's image up to `bytes` (all when 0); true once it is complete.
  bool UploadRows(Arrival& arrival, std::size_t bytes);
  // Moves a complete (or failed) arrival into the textures.
  void Arrived(std::size_t index);
  void DropIdleDecoders();

  SDL_Renderer* _renderer;
  std::unordered_map<std::string, SDL_Texture*> _textures;  // by image file; null once it failed
  std::vector<Arrival> _arriving;                           // in the order the scene named them
  std::vector<std::unique_ptr<SdlPageDecoder>> _decoders;
  std::unique_ptr<SdlPageDecoder> _ahead;
};

}  // namespace tw
