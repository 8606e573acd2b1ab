#pragma once

#include <memory>
#include <string>

namespace tw {

class SdlRenderDevice;

// The headless run's `screenshot FILE`: draws the active scene's frame as it stands with the
// software renderer, at the screen size (--size), and writes it as PNG. Needs no display.
class SdlScreenshotter {
 public:
  SdlScreenshotter();
  ~SdlScreenshotter();

  // An error message, empty on success.
  std::string Shoot(const std::string& file);

  // Makes HeadlessRunner's `screenshot` use a screenshotter of this kind.
  static void Install();

 private:
  std::unique_ptr<SdlRenderDevice> _device;  // made on first use, again when the size changes
};

}  // namespace tw
