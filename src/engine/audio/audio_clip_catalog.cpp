/*
 * Turns the JSON list of clips into AudioClip assets, one entry at a time. An unreadable list or a
 * root that is not an object ends the load at once; a bad entry only adds its errors and is
 * skipped, and the loop goes on. Loading removes nothing from the library itself; emptying it is
 * left to ClearClips.
 */
#include "engine/audio/audio_clip_catalog.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/static_state.h"
#include "engine/data/json_file.h"

namespace tw {

namespace {
void ClearClips() { AssetLibrary<AudioClip>::Clear(); }
}  // namespace

TW_STATIC_RESET(ClearClips)

bool LoadAudioClips(const std::filesystem::path& assetDir, DataErrors& errors) {
  // The caller's list may already hold errors, so success is judged by whether it grew here, not
  // by whether it is empty.
  const std::size_t before = errors.size();
  const std::filesystem::path audioDir = assetDir / "audio";
  const std::filesystem::path catalogFile = audioDir / "clips.json";

  DataError error;
  const std::optional<JsonFile> json = JsonFile::Read(catalogFile, error);
  if (!json) {
    if (error.message == "cannot be read")
      error.message = "cannot read the list of sound clips (the build writes it: build the target tidewatch_assets)";
    errors.push_back(std::move(error));
    return false;
  }
  const nlohmann::json& catalog = json->Root();
  if (!catalog.is_object()) {
    errors.push_back(json->ErrorAt(catalog, "expected an object of clips by id, got " + std::string(catalog.type_name())));
    return false;
  }

  for (const auto& [id, entry] : catalog.items()) {
    // Places the error at the offending value and names the clip, so the message itself need not.
    auto fail = [&, &id = id](const nlohmann::json& at, std::string what) {
      DataError wrong = json->ErrorAt(at, std::move(what));
      wrong.field = "clip '" + id + "'";
      errors.push_back(std::move(wrong));
    };
    if (!entry.is_object()) {
      fail(entry, "expected {\"file\": ..., \"seconds\": ...}, got " + std::string(entry.type_name()));
      continue;
    }
    // Stays true while no fault is found. The checks go on after the first fault, so one load can
    // report an unknown key, a bad file and a bad length together.
    bool sound = true;
    for (const JsonKey& key : json->UnknownKeys(entry, {"file", "seconds"})) {
      DataError wrong{json->File(),
                      "",
                      "",
                      "clip '" + id + "'",
                      "unknown key '" + key.name + "' (expected file and seconds)",
                      key.place.line,
                      key.place.column};
      errors.push_back(std::move(wrong));
      sound = false;
    }
    const auto file = entry.find("file");
    const auto seconds = entry.find("seconds");
    if (file == entry.end() || !file->is_string() || file->get<std::string>().empty()) {
      fail(file == entry.end() ? entry : *file, "'file' must be the name of a sound file in " + audioDir.string());
      sound = false;
    }
    // The finite check stands beside the sign check because neither NaN nor positive infinity
    // compares below 0. A length of 0 is accepted.
    if (seconds == entry.end() || !seconds->is_number() || !std::isfinite(seconds->get<double>()) ||
        seconds->get<double>() < 0) {
      fail(seconds == entry.end() ? entry : *seconds, "'seconds' must be the clip's length, a number of seconds from 0 up");
      sound = false;
    }
    if (!sound) continue;
    const std::filesystem::path path = audioDir / file->get<std::string>();
    // The error-code overload does not throw on a failed lookup but gives false, which then
    // becomes an error on this entry.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      fail(*file, "its file '" + path.string() + "' does not exist");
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
