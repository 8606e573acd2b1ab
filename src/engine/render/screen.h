#pragma once

namespace tw {

// The size of the picture in pixels: the window's drawable size, or the headless --size.
class Screen {
 public:
  static constexpr int DefaultWidth = 1280;
  static constexpr int DefaultHeight = 720;

  static int Width() { return _width; }
  static int Height() { return _height; }
  static void SetSize(int width, int height);
  static void Reset();

 private:
  static int _width;
  static int _height;
};

}  // namespace tw
