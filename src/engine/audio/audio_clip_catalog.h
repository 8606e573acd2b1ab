#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/data_error.h"

namespace tw {

// Reads <assetDir>/audio/clips.json, which the build writes:
//   {"sfx/click": {"file": "sfx/click.ogg", "seconds": 0.016}, ...}
// and adds every clip whose entry is sound (and whose file exists) to AssetLibrary<AudioClip>.
// Returns false with one message in `errors` for each problem; good entries load all the same,
// so a scene that names a broken clip says which one.
bool LoadAudioClips(const std::filesystem::path& assetDir, DataErrors& errors);

}  // namespace tw
