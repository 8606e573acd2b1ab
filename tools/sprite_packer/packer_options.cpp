/*
 * Turns the command line into PackerOptions or an error text. The loop sorts arguments into sprite
 * paths and option values, checking the numbers as it meets them; what must be present is checked
 * only after the loop, so options and PNGs may come in any order. IsAssetName holds the naming
 * rule for the sheet here, and the packer's main applies it to the sprites.
 */
#include "packer_options.h"

#include <charconv>

namespace tw::packer {

std::string PackerUsage() {
  return "usage: sprite_packer --sheet NAME --config SHEET.json --out DIR [--padding N] [--max-side N] SPRITE.png...\n"
         "  Packs the PNGs into DIR/NAME.json and pages of at most N x N pixels (default 2048): DIR/NAME.png,\n"
         "  DIR/NAME.1.png ...; each sprite is named after its file.\n";
}

// Compares against ASCII ranges, so the result does not depend on the locale. Capitals, dots,
// slashes and spaces are refused, and so is an empty name.
bool IsAssetName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<PackerOptions> ParsePackerOptions(int argc, char** argv, std::string& error) {
  PackerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Only two dashes make an option; anything else, even -x, is taken as a sprite path.
    if (!arg.starts_with("--")) {
      options.pngs.emplace_back(arg);
      continue;
    }
    // Checked before the value is fetched, so an unknown option in last place is reported as
    // unknown and not as lacking a value.
    if (arg != "--sheet" && arg != "--config" && arg != "--out" && arg != "--padding" && arg != "--max-side") {
      error = "unknown option '" + arg + "' (expected --sheet, --config, --out, --padding, --max-side)";
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      error = arg + " expects a value";
      return std::nullopt;
    }
    const std::string value = argv[++i];
    if (arg == "--sheet") {
      options.sheet = value;
    } else if (arg == "--config") {
      options.config = value;
    } else if (arg == "--out") {
      options.outDir = value;
    } else if (arg == "--max-side") {
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.maxSide);
      // from_chars stops at the first character that is not part of the number, so "512px" parses
      // as 512 and is caught only by the end check.
      if (ec != std::errc() || end != value.data() + value.size() || options.maxSide < 16 || options.maxSide > 16384) {
        error = "--max-side expects a whole number of pixels from 16 to 16384, got '" + value + "'";
        return std::nullopt;
      }
    } else {
      // Only --padding can get here, as the names were checked above.
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.padding);
      if (ec != std::errc() || end != value.data() + value.size() || options.padding < 0 || options.padding > 16) {
        error = "--padding expects a whole number of pixels from 0 to 16, got '" + value + "'";
        return std::nullopt;
      }
    }
  }
  if (options.sheet.empty() || options.config.empty() || options.outDir.empty()) {
    error = "--sheet, --config and --out are all required";
    return std::nullopt;
  }
  if (!IsAssetName(options.sheet)) {
    error = "--sheet expects a name of lower-case letters, digits, '_' and '-', got '" + options.sheet + "'";
    return std::nullopt;
  }
  if (options.pngs.empty()) {
    error = "no sprite PNGs given for sheet '" + options.sheet + "'";
    return std::nullopt;
  }
  return options;
}

}  // namespace tw::packer
