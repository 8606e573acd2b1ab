#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/data_error.h"

namespace tw {

// Sprite sheets as the build writes them: <assetDir>/sprites/<sheet>.json beside its pages,
// <sheet>.png, <sheet>.1.png ...; each page is a SpriteSheet of its own ("<sheet>", "<sheet>.1").
// Loading reads the metadata only, into AssetLibrary<SpriteSheet> and AssetLibrary<Sprite> (ids
// "<sheet>/<name>"); the pixels are the renderer's business, so a headless run never decodes a
// PNG. A sheet with any problem adds nothing. Each problem is one message in `errors` that names
// the file and what was expected; the result is false when there was any.
bool LoadSpriteAtlases(const std::filesystem::path& assetDir, DataErrors& errors);

// One sheet, from its JSON; the sheet's id is the file's name without ".json".
bool LoadSpriteAtlas(const std::filesystem::path& atlasFile, DataErrors& errors);

}  // namespace tw
