#include "app/runtime_assets.h"

#include "engine/audio/audio_clip_catalog.h"
#include "engine/core/log.h"
#include "engine/data/data_error.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/font_catalog.h"

namespace tw {

void LoadRuntimeAssets(const std::filesystem::path& assetDir) {
  // A broken clip list costs the sounds, not the game.
  DataErrors audioErrors;
  if (!LoadAudioClips(assetDir, audioErrors)) {
    for (const DataError& audioError : audioErrors) Log::Error(audioError.Format());
  }
  // Likewise sprites and fonts: what is broken is not drawn, and says so.
  DataErrors assetErrors;
  LoadSpriteAtlases(assetDir, assetErrors);
  LoadFontCatalog(assetDir, assetErrors);
  for (const DataError& assetError : assetErrors) Log::Error(assetError.Format());
}

void LoadMoreAssets(const std::filesystem::path& assetDir, DataErrors& errors) {
  std::error_code ec;
  if (std::filesystem::exists(assetDir / "audio" / "clips.json", ec)) LoadAudioClips(assetDir, errors);
  if (std::filesystem::is_directory(assetDir / "sprites", ec)) LoadSpriteAtlases(assetDir, errors);
}

}  // namespace tw
