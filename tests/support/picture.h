/*
 * Decodes an image file into 32-bit pixels so that a test can read single pixels, or count those
 * in a rectangle that match a colour within a tolerance. The constructor loads and converts; if
 * either step fails no surface is kept, so a caller checks Loaded() before asking for a size or a
 * pixel.
 */
#pragma once

// A PNG the game wrote, read back for pixel checks. Header only: just the test programs that
// link SDL2_image include it.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace tw::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline std::ostream& operator<<(std::ostream& out, Rgb c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

inline bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A PNG read into memory, as ARGB.
class Picture {
 public:
  explicit Picture(const std::filesystem::path& file) {
    if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
      // One fixed four-byte format is what lets At() index a row as Uint32, whatever depth the
      // file had.
      _surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() {
    if (_surface) SDL_FreeSurface(_surface);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool Loaded() const { return _surface != nullptr; }
  int Width() const { return _surface->w; }
  int Height() const { return _surface->h; }
  Rgb At(int x, int y) const {
    // The pitch counts bytes and can exceed four times the width, so the row is found in bytes
    // before the cast.
    const auto* row = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch;
    Uint8 r, g, b;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], _surface->format, &r, &g, &b);
    return {r, g, b};
  }
  // Right and bottom are exclusive: left 2 and right 5 cover columns 2, 3 and 4.
  int Count(Rgb colour, int tolerance, int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += Near(At(x, y), colour, tolerance) ? 1 : 0;
    }
    return count;
  }

 private:
  SDL_Surface* _surface = nullptr;
};

}  // namespace tw::testing
