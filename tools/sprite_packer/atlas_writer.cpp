#include "atlas_writer.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace tw::packer {

namespace {

bool Replace(const std::filesystem::path& temporary, const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    error = file.string() + ": cannot move the new file into place: " + ec.message();
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace

bool WriteAtlas(const AtlasPlan& plan, const std::filesystem::path& outDir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    error = outDir.string() + ": cannot make the output folder: " + ec.message();
    return false;
  }

  SpriteImage sheet(plan.width, plan.height);
  nlohmann::ordered_json sprites = nlohmann::ordered_json::object();
  for (const PlacedSprite& sprite : plan.sprites) {
    CopyExtruded(sprite.image, sheet, sprite.x - plan.padding, sprite.y - plan.padding, plan.padding);
    std::pair<double, double> pivot{0.5, 0.5};
    if (auto it = plan.config.pivots.find(sprite.name); it != plan.config.pivots.end()) pivot = it->second;
    sprites[sprite.name] = {{"x", sprite.x},
                            {"y", sprite.y},
                            {"w", sprite.image.width},
                            {"h", sprite.image.height},
                            {"pivot", {pivot.first, pivot.second}},
                            {"pixelsPerUnit", plan.config.pixelsPerUnit}};
  }
  // In reading order (the sprites come by name), so a person can follow a diff of it.
  const nlohmann::ordered_json atlas = {{"image", plan.sheet + ".png"},
                                {"width", plan.width},
                                {"height", plan.height},
                                {"sprites", sprites}};

  const auto png = outDir / (plan.sheet + ".png");
  const auto json = outDir / (plan.sheet + ".json");
  const auto pngTemporary = outDir / (plan.sheet + ".png.part");
  const auto jsonTemporary = outDir / (plan.sheet + ".json.part");
  if (!SavePng(sheet, pngTemporary, error)) return false;
  {
    std::ofstream out(jsonTemporary, std::ios::binary | std::ios::trunc);
    out << atlas.dump(2) << '\n';
    out.flush();
    if (!out) {
      error = jsonTemporary.string() + ": cannot write the file";
      std::filesystem::remove(pngTemporary, ec);
      return false;
    }
  }
  // The image first: a reader that finds the new JSON always finds the image it describes.
  return Replace(pngTemporary, png, error) && Replace(jsonTemporary, json, error);
}

}  // namespace tw::packer
