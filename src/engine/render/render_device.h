#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tw {

class DrawList;
struct SpriteSheet;

// What draws a frame: the SDL renderer of a window, or an off-screen surface for screenshots.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // Draws the (sorted) list as the whole frame.
  virtual void Present(const DrawList& frame) = 0;
  // Whether the picture on show is this very frame still, so presenting it again would change no
  // pixel: an idle screen then costs no drawing at all.
  virtual bool StillShows(const DrawList& frame) const {
    (void)frame;
    return false;
  }
  // The pages the scene now on show can draw, told before its first frame: the device gets
  // them ready now and may let go of any other. A page not named still draws when asked for.
  virtual void UseSheets(const std::vector<const SpriteSheet*>& sheets) { (void)sheets; }
  // Writes the last presented frame as a PNG; returns an error message, empty on success.
  virtual std::string SavePng(const std::filesystem::path& file) = 0;
};

}  // namespace tw
