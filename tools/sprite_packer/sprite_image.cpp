/*
 * Carries sprites between PNG files and plain RGBA buffers through SDL, and works on their pixels
 * in between. Loading brings each PNG to one 4-byte layout, which the other functions index
 * directly. Bleeding and extruding prepare a sprite's edges for filtered drawing, while the two
 * opacity functions only read the alpha bytes. The functions share no state beyond the images
 * passed to them.
 */
#include "sprite_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace tw::packer {

std::optional<SpriteImage> LoadPng(const std::filesystem::path& file, std::string& error) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    error = file.string() + ": cannot read the PNG: " + IMG_GetError();
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  // Freed before the result is tested, so the failure path below has nothing left to release.
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = file.string() + ": cannot convert the PNG to RGBA: " + SDL_GetError();
    return std::nullopt;
  }
  SpriteImage image(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Copied row by row because a surface's pitch may be larger than its width times 4, while
    // SpriteImage keeps its rows without gaps.
    std::memcpy(image.At(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  if (image.width == 0 || image.height == 0) {
    error = file.string() + ": the PNG is empty (0 pixels wide or tall)";
    return std::nullopt;
  }
  return image;
}

bool SavePng(const SpriteImage& image, const std::filesystem::path& file, std::string& error) {
  // The surface borrows the image's buffer instead of copying it, so the image must outlive it,
  // and freeing the surface leaves the pixels alone. SDL takes a non-const pointer, hence the
  // cast.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                            image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = file.string() + ": cannot make the sheet's surface: " + SDL_GetError();
    return false;
  }
  const int result = IMG_SavePNG(surface, file.c_str());
  SDL_FreeSurface(surface);
  if (result != 0) {
    error = file.string() + ": cannot write the PNG: " + IMG_GetError();
    return false;
  }
  return true;
}

void BleedIntoTransparent(SpriteImage& image, int rings) {
  const int w = image.width, h = image.height;
  // 0 is a pixel without a colour yet, 1 one whose colour may be read, 2 one queued in the current
  // ring.
  std::vector<char> done(static_cast<std::size_t>(w) * h, 0);
  std::vector<int> frontier;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (image.At(x, y)[3] != 0) {
        done[static_cast<std::size_t>(y) * w + x] = 1;
        frontier.push_back(y * w + x);
      }
    }
  }
  if (frontier.empty()) return;  // nothing visible to take a colour from

  // Breadth first, one ring at a time: each new pixel averages its already coloured neighbours.
  std::vector<int> next;
  for (int ring = 0; ring < rings && !frontier.empty(); ++ring) {
    next.clear();
    for (int index : frontier) {
      const int fx = index % w, fy = index / w;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = fx + dx, y = fy + dy;
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          const std::size_t at = static_cast<std::size_t>(y) * w + x;
          // Several frontier pixels can reach the same neighbour; marking it at once keeps it from
          // being queued twice.
          if (done[at] == 0) {
            done[at] = 2;  // claimed for this ring
            next.push_back(static_cast<int>(at));
          }
        }
      }
    }
    for (int index : next) {
      const int px = index % w, py = index / w;
      int sum[3] = {0, 0, 0}, count = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = px + dx, y = py + dy;
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          // Skips pixels of the same ring, whose colours are not settled yet, so the result does
          // not depend on the order they are visited in.
          if (done[static_cast<std::size_t>(y) * w + x] != 1) continue;
          const std::uint8_t* p = image.At(x, y);
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
          ++count;
        }
      }
      std::uint8_t* p = image.At(px, py);
      // Whole-number average of the colour bytes: reds of 200 and 101 give 150. p[3] is left as it
      // was.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(sum[c] / std::max(count, 1));
    }
    // Only now, with the whole ring averaged, may the next ring read these colours.
    for (int index : next) done[static_cast<std::size_t>(index)] = 1;
    std::swap(frontier, next);
  }
}

// Clamping the source position repeats the edges: 3 pixels wide with a padding of 2 reads columns
// 0 0 0 1 2 2 2. `from` must be at least 1 x 1, and `to` must have room for the sprite plus
// padding on both sides from (x, y), as nothing here checks bounds.
void CopyExtruded(const SpriteImage& from, SpriteImage& to, int x, int y, int padding) {
  for (int cy = 0; cy < from.height + 2 * padding; ++cy) {
    const int sy = std::clamp(cy - padding, 0, from.height - 1);
    for (int cx = 0; cx < from.width + 2 * padding; ++cx) {
      const int sx = std::clamp(cx - padding, 0, from.width - 1);
      std::memcpy(to.At(x + cx, y + cy), from.At(sx, sy), 4);
    }
  }
}

bool IsOpaque(const SpriteImage& image) {
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
    if (image.rgba[i] != 255) return false;
  }
  // An image without pixels does not count as opaque.
  return !image.rgba.empty();
}

PixelRect LargestOpaqueRect(const SpriteImage& image) {
  // Row by row, the run of opaque pixels above each column; the largest rectangle standing on the
  // row is found with a stack of rising runs.
  PixelRect best;
  // The extra last entry stays 0. It matches the step past the right edge, where a height of 0
  // takes every remaining run off the stack.
  std::vector<int> run(static_cast<std::size_t>(image.width) + 1, 0);
  std::vector<int> stack;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      run[static_cast<std::size_t>(x)] = image.At(x, y)[3] == 255 ? run[static_cast<std::size_t>(x)] + 1 : 0;
    }
    stack.clear();
    for (int x = 0; x <= image.width; ++x) {
      const int height = x < image.width ? run[static_cast<std::size_t>(x)] : 0;
      while (!stack.empty() && run[static_cast<std::size_t>(stack.back())] >= height) {
        const int top = run[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        // The rectangle reaches left to just after the nearest shorter run. With runs 2 3 1, the 1
        // at x = 2 first closes the 3 (1 wide, area 3), then the 2 (from column 0, 2 wide, area
        // 4), and the 2 x 2 wins.
        const int left = stack.empty() ? 0 : stack.back() + 1;
        if (static_cast<long>(top) * (x - left) > static_cast<long>(best.width) * best.height) {
          best = {left, y - top + 1, x - left, top};
        }
      }
      stack.push_back(x);
    }
  }
  return best;
}

}  // namespace tw::packer
