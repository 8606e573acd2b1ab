#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/asset_library.h"

namespace tw {

// A TrueType font the build copied from a Debian font package.
struct Font {
  static constexpr std::string_view AssetKind = "font";
  std::string id;              // "sans", "sans-bold"
  std::filesystem::path file;  // the .ttf

  const std::string& Id() const { return id; }
};

using FontRef = AssetRef<Font>;

}  // namespace tw
