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
  // Writes the last presented frame as a PNG; returns an error message, empty on success.
  virtual std::string SavePng(const std::filesystem::path& file) = 0;
};

}  // namespace tw
