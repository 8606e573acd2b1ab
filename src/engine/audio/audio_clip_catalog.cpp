#include "engine/audio/audio_clip_catalog.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/static_state.h"

namespace tw {

namespace {
void ClearClips() { AssetLibrary<AudioClip>::Clear(); }
}  // namespace

TW_STATIC_RESET(ClearClips)

bool LoadAudioClips(const std::filesystem::path& assetDir, std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  const std::filesystem::path audioDir = assetDir / "audio";
  const std::filesystem::path catalogFile = audioDir / "clips.json";
  const std::string where = catalogFile.string();

  std::ifstream in(catalogFile, std::ios::binary);
  if (!in) {
    errors.push_back(where + ": cannot read the list of sound clips (the build writes it: build the target tidewatch_assets)");
    return false;
  }
  nlohmann::json catalog;
  try {
    catalog = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    errors.push_back(where + ": not valid JSON: " + e.what());
    return false;
  }
  if (!catalog.is_object()) {
    errors.push_back(where + ": expected an object of clips by id, got " + std::string(catalog.type_name()));
    return false;
  }

  for (const auto& [id, entry] : catalog.items()) {
    const std::string clipWhere = where + ": clip '" + id + "'";
    if (!entry.is_object()) {
      errors.push_back(clipWhere + ": expected {\"file\": ..., \"seconds\": ...}, got " + std::string(entry.type_name()));
      continue;
    }
    bool sound = true;
    for (const auto& [key, value] : entry.items()) {
      if (key != "file" && key != "seconds") {
        errors.push_back(clipWhere + ": unknown key '" + key + "' (expected file and seconds)");
        sound = false;
      }
    }
    const auto file = entry.find("file");
    const auto seconds = entry.find("seconds");
    if (file == entry.end() || !file->is_string() || file->get<std::string>().empty()) {
      errors.push_back(clipWhere + ": 'file' must be the name of a sound file in " + audioDir.string());
      sound = false;
    }
    if (seconds == entry.end() || !seconds->is_number() || !std::isfinite(seconds->get<double>()) ||
        seconds->get<double>() < 0) {
      errors.push_back(clipWhere + ": 'seconds' must be the clip's length, a number of seconds from 0 up");
      sound = false;
    }
    if (!sound) continue;
    const std::filesystem::path path = audioDir / file->get<std::string>();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      errors.push_back(clipWhere + ": its file '" + path.string() + "' does not exist");
      continue;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->id = id;
    clip->file = path;
    clip->seconds = seconds->get<double>();
    AssetLibrary<AudioClip>::Add(id, std::move(clip));
  }
  return errors.size() == before;
}

}  // namespace tw
