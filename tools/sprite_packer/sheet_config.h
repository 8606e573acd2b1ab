#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tw::packer {

// What assets/sprites/<sheet>/sheet.json says about a sheet: its scale, the pivots that differ
// from the centre (from the left and from the bottom, 0..1), and the sprites rasterised at a
// fraction of the size they are drawn at (large soft panels: a quarter of the texture memory at
// 0.5), whose pixelsPerUnit shrinks with them so they are drawn as large as ever.
struct SheetConfig {
  double pixelsPerUnit = 100;
  std::map<std::string, std::pair<double, double>> pivots;
  std::map<std::string, double> rasterScales;

  double PixelsPerUnitOf(const std::string& sprite) const {
    auto it = rasterScales.find(sprite);
    return it == rasterScales.end() ? pixelsPerUnit : pixelsPerUnit * it->second;
  }
};

// Reads sheet.json strictly: unknown keys, wrong types and pivots out of 0..1 are errors.
std::optional<SheetConfig> ReadSheetConfig(const std::filesystem::path& file, std::string& error);

}  // namespace tw::packer
