#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/asset_library.h"
#include "engine/core/vec.h"

namespace tw {

// A picture cut from a sprite sheet that the build made from SVG sources.
struct SpriteSheet {
  static constexpr std::string_view AssetKind = "sprite sheet";
  std::string id;               // "ui"
  std::filesystem::path image;  // the PNG
  int width = 0;
  int height = 0;
  const std::string& Id() const { return id; }
};

struct Sprite {
  static constexpr std::string_view AssetKind = "sprite";
  std::string id;  // "ui/pause": sheet, then the name of its SVG source
  const SpriteSheet* sheet = nullptr;
  int x = 0, y = 0;           // top-left corner in the sheet, pixels
  int width = 0, height = 0;  // pixels
  Vec2 pivot{0.5f, 0.5f};     // the point that sits on the entity's position: 0..1 from the left and from the bottom
  float pixelsPerUnit = 100;  // how many sheet pixels make one world unit
  bool opaque = false;        // every pixel fully opaque: hides what lies under it, drawn without blending
  // Of a soft picture, a rectangle of it every pixel of which is fully opaque (pixels from the
  // sprite's top-left corner): what lies under it is hidden there. Zero size when none is known.
  struct Inside {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Inside opaqueInside;

  const std::string& Id() const { return id; }
  Vec2 WorldSize() const { return {static_cast<float>(width) / pixelsPerUnit, static_cast<float>(height) / pixelsPerUnit}; }
};

using SpriteRef = AssetRef<Sprite>;

}  // namespace tw
