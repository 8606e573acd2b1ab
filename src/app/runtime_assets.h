#pragma once

#include <filesystem>

#include "engine/data/data_error.h"

namespace tw {

// Reads the lists the build wrote under `assetDir` (sound clips, sprite sheets, fonts) into the
// asset libraries. What is broken is logged and left out: a scene that names it says so, and the
// rest of the game still plays. Before any scene or lint reads an asset id.
void LoadRuntimeAssets(const std::filesystem::path& assetDir);

// Sprite sheets and sound clips of one more folder laid out as the shipped assets are (those only
// tests use, which ship with nothing), added to what is loaded: a kind the folder lacks is skipped.
void LoadMoreAssets(const std::filesystem::path& assetDir, DataErrors& errors);

}  // namespace tw
