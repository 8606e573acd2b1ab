#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace tw {

struct SpriteSheet;

// The WebGL textures of sprite sheet pages, one a page image. The browser decodes the PNGs it is
// asked to ahead (DecodeAhead), on threads of its own, and a decoded page is only uploaded here;
// a page drawn before the browser has it is decoded at once with stb_image. A page that will not
// load is logged once and then stays 0, so its sprites draw as nothing. The pages a scene names
// come in one a frame after its first picture is out, so neither the first frame nor a later
// one waits for pages it does not draw.
class WebSheetTextures {
 public:
  WebSheetTextures() = default;
  ~WebSheetTextures();
  WebSheetTextures(const WebSheetTextures&) = delete;
  WebSheetTextures& operator=(const WebSheetTextures&) = delete;

  // Starts the browser decoding these image files (the program's files), each once.
  static void DecodeAhead(const std::vector<std::string>& files);
  // Whether the browser is done with each of them, decoded or failed (then stb_image tries and
  // says what is wrong).
  static bool Decoded(const std::vector<std::string>& files);

  // The page's texture (a GL name), loaded now when it is not yet; 0 when it cannot be.
  unsigned Get(const SpriteSheet& sheet, const std::string& neededBy);
  // Keeps exactly these pages and lets go of the rest; the missing ones are loaded by LoadOne.
  void Use(const std::vector<const SpriteSheet*>& sheets);
  // Loads the next page named by Use and not yet loaded, if any.
  void LoadOne();

  // Texture memory held, 4 bytes a pixel.
  std::size_t Bytes() const;
  std::size_t Waiting() const { return _waiting.size(); }

 private:
  struct Page {
    unsigned texture = 0;
    std::size_t bytes = 0;
  };
  Page Load(const SpriteSheet& sheet, const std::string& neededBy) const;

  std::unordered_map<std::string, Page> _pages;  // by image file; texture 0 once it failed
  std::vector<const SpriteSheet*> _waiting;
};

}  // namespace tw
