#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/data_error.h"

namespace tw {

// The fonts the build copied: <assetDir>/fonts/fonts.json maps each font id to its .ttf beside
// it ({"sans": "sans.ttf"}). Fills AssetLibrary<Font>; only the file names, the renderer opens
// the files. Each problem is one message in `errors` naming the file and what was expected; the
// result is false when there was any, and a bad entry adds nothing.
bool LoadFontCatalog(const std::filesystem::path& assetDir, DataErrors& errors);

}  // namespace tw
