#include "engine/ui/font_catalog.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/asset_library.h"
#include "engine/core/static_state.h"
#include "engine/ui/font.h"

namespace tw {

namespace {
void ClearFontLibrary() { AssetLibrary<Font>::Clear(); }
}  // namespace

TW_STATIC_RESET(ClearFontLibrary)

bool LoadFontCatalog(const std::filesystem::path& assetDir, std::vector<std::string>& errors) {
  const auto file = assetDir / "fonts" / "fonts.json";
  const std::string where = file.string() + ": ";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(where + "cannot read the font catalog; the build's tidewatch_assets target writes it");
    return false;
  }
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    errors.push_back(where + "not valid JSON: " + e.what());
    return false;
  }
  if (!root.is_object()) {
    errors.push_back(where + "expected an object of font id -> file name, got " + root.dump());
    return false;
  }

  bool ok = true;
  for (const auto& [id, value] : root.items()) {
    if (!value.is_string() || value.get<std::string>().empty()) {
      errors.push_back(where + id + ": expected the file name of a .ttf beside the catalog, got " + value.dump());
      ok = false;
      continue;
    }
    auto font = std::make_unique<Font>();
    font->id = id;
    font->file = file.parent_path() / value.get<std::string>();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(font->file, ec)) {
      errors.push_back(where + id + ": the font file '" + font->file.string() + "' does not exist");
      ok = false;
      continue;
    }
    if (AssetLibrary<Font>::Find(id)) {
      errors.push_back(where + id + ": a font named '" + id + "' is loaded already");
      ok = false;
      continue;
    }
    AssetLibrary<Font>::Add(id, std::move(font));
  }
  return ok;
}

}  // namespace tw
