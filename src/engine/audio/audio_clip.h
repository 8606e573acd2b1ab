#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/asset_library.h"

namespace tw {

// A sound or a piece of music, made by the build from a score in the repository.
struct AudioClip {
  static constexpr std::string_view AssetKind = "sound clip";
  std::string id;              // "sfx/click", "music/level"
  std::filesystem::path file;  // the Ogg Vorbis file the build wrote (or any file SDL_mixer reads)
  double seconds = 0;          // length

  const std::string& Id() const { return id; }
};

using AudioClipRef = AssetRef<AudioClip>;

}  // namespace tw
