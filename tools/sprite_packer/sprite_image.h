#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tw::packer {

// Straight-alpha RGBA pixels, rows top to bottom, 4 bytes a pixel.
struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  SpriteImage() = default;
  SpriteImage(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  std::uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

std::optional<SpriteImage> LoadPng(const std::filesystem::path& file, std::string& error);
bool SavePng(const SpriteImage& image, const std::filesystem::path& file, std::string& error);

// Gives the fully transparent pixels within `rings` pixels of a visible one the colour of the
// nearest visible ones (alpha stays 0), so a filtered edge fades to the sprite's own colour instead
// of to black. Smooth scaling reads only a pixel's neighbours, so those farther out are never
// seen; left clear, they keep the PNG small.
void BleedIntoTransparent(SpriteImage& image, int rings = 2);

// Copies `from` to (x + padding, y + padding) of `to` and repeats its edge pixels outwards
// through the padding, so filtering at the sprite's edge never picks up a neighbour.
void CopyExtruded(const SpriteImage& from, SpriteImage& to, int x, int y, int padding);

// Whether every pixel is fully opaque: such a sprite hides whatever lies under it, to its edges
// (the extruded padding keeps a filtered edge opaque too).
bool IsOpaque(const SpriteImage& image);

// The largest rectangle of the image whose every pixel is fully opaque (zero size when none): a
// soft-edged panel hides what lies under its inside.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};
PixelRect LargestOpaqueRect(const SpriteImage& image);

}  // namespace tw::packer
