#pragma once

#include <filesystem>
#include <string>

namespace tw {

class DrawList;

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
  // Writes the last presented frame as a PNG; returns an error message, empty on success.
  virtual std::string SavePng(const std::filesystem::path& file) = 0;
};

}  // namespace tw
