#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tw::packer {

// What assets/sprites/<sheet>/sheet.json says about a sheet: its scale and the pivots that differ
// from the centre. Pivots count from the left and from the bottom, 0..1.
struct SheetConfig {
  double pixelsPerUnit = 100;
  std::map<std::string, std::pair<double, double>> pivots;
};

// Reads sheet.json strictly: unknown keys, wrong types and pivots out of 0..1 are errors.
std::optional<SheetConfig> ReadSheetConfig(const std::filesystem::path& file, std::string& error);

}  // namespace tw::packer
