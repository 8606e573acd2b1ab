/*
 * Reads the JSON font catalog and registers a Font for each usable entry in the shared asset
 * library. A file that cannot be read or is not an object ends the load at once; a bad entry is
 * reported and skipped, so one run shows the problems of all entries.
 */
#include "engine/ui/font_catalog.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/asset_library.h"
#include "engine/core/field_codec.h"
#include "engine/core/static_state.h"
#include "engine/data/json_file.h"
#include "engine/ui/font.h"

namespace tw {

namespace {
void ClearFontLibrary() { AssetLibrary<Font>::Clear(); }
}  // namespace

TW_STATIC_RESET(ClearFontLibrary)

bool LoadFontCatalog(const std::filesystem::path& assetDir, DataErrors& errors) {
  const auto file = assetDir / "fonts" / "fonts.json";
  DataError error;
  const std::optional<JsonFile> json = JsonFile::Read(file, error);
  if (!json) {
    // Only this exact message is reworded; other read errors keep their own text.
    if (error.message == "cannot be read")
      error.message = "cannot read the font catalog; the build's tidewatch_assets target writes it";
    errors.push_back(std::move(error));
    return false;
  }
  const nlohmann::json& root = json->Root();
  if (!root.is_object()) {
    errors.push_back(json->ErrorAt(root, "expected an object of font id -> file name, got " + detail::Shown(root)));
    return false;
  }

  bool ok = true;
  for (const auto& [id, value] : root.items()) {
    // The structured bindings are captured through named references, since C++17 lambdas cannot
    // capture them directly.
    auto fail = [&, &id = id, &value = value](std::string what) {
      DataError wrong = json->ErrorAt(value, std::move(what));
      wrong.field = id;
      errors.push_back(std::move(wrong));
      ok = false;
    };
    if (!value.is_string() || value.get<std::string>().empty()) {
      fail("expected the file name of a .ttf beside the catalog, got " + detail::Shown(value));
      continue;
    }
    auto font = std::make_unique<Font>();
    font->id = id;
    font->file = file.parent_path() / value.get<std::string>();
    // With an error_code a filesystem failure gives false here instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(font->file, ec)) {
      fail("the font file '" + font->file.string() + "' does not exist");
      continue;
    }
    // The font already in the library keeps its id, so references to it stay as they were.
    if (AssetLibrary<Font>::Find(id)) {
      fail("a font named '" + id + "' is loaded already");
      continue;
    }
    AssetLibrary<Font>::Add(id, std::move(font));
  }
  return ok;
}

}  // namespace tw
