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

  std::vector<SpriteImage> pages;
  for (const PageSize& size : plan.pages) pages.emplace_back(size.width, size.height);
  nlohmann::ordered_json sprites = nlohmann::ordered_json::object();
  for (const PlacedSprite& sprite : plan.sprites) {
    CopyExtruded(sprite.image, pages[static_cast<std::size_t>(sprite.page)], sprite.x - plan.padding,
                 sprite.y - plan.padding, plan.padding);
    std::pair<double, double> pivot{0.5, 0.5};
    if (auto it = plan.config.pivots.find(sprite.name); it != plan.config.pivots.end()) pivot = it->second;
    sprites[sprite.name] = {{"page", sprite.page},
                            {"x", sprite.x},
                            {"y", sprite.y},
                            {"w", sprite.image.width},
                            {"h", sprite.image.height},
                            {"pivot", {pivot.first, pivot.second}},
                            {"pixelsPerUnit", plan.config.PixelsPerUnitOf(sprite.name)}};
    // Only where there is something to say, so a sheet of soft art reads as before. The opaque
    // inside of a soft picture only where it is a good part of it: the rest is not worth the lookup.
    if (IsOpaque(sprite.image)) {
      sprites[sprite.name]["opaque"] = true;
    } else if (const PixelRect inside = LargestOpaqueRect(sprite.image);
               inside.width >= 16 && inside.height >= 16 &&
               4L * inside.width * inside.height >= static_cast<long>(sprite.image.width) * sprite.image.height) {
      sprites[sprite.name]["opaqueInside"] = {inside.x, inside.y, inside.width, inside.height};
    }
  }
  const auto pageFile = [&](std::size_t page) {
    return plan.sheet + (page == 0 ? "" : "." + std::to_string(page)) + ".png";
  };
  nlohmann::ordered_json pageList = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pageList.push_back({{"image", pageFile(i)}, {"width", pages[i].width}, {"height", pages[i].height}});
  }
  // In reading order (the sprites come by name), so a person can follow a diff of it.
  const nlohmann::ordered_json atlas = {{"pages", pageList}, {"sprites", sprites}};

  const auto json = outDir / (plan.sheet + ".json");
  const auto jsonTemporary = outDir / (plan.sheet + ".json.part");
  std::vector<std::filesystem::path> written;
  const auto removeWritten = [&] {
    for (const auto& file : written) std::filesystem::remove(file, ec);
  };
  for (std::size_t i = 0; i < pages.size(); ++i) {
    written.push_back(outDir / (pageFile(i) + ".part"));
    if (!SavePng(pages[i], written.back(), error)) {
      removeWritten();
      return false;
    }
  }
  {
    std::ofstream out(jsonTemporary, std::ios::binary | std::ios::trunc);
    out << atlas.dump(2) << '\n';
    out.flush();
    if (!out) {
      error = jsonTemporary.string() + ": cannot write the file";
      removeWritten();
      std::filesystem::remove(jsonTemporary, ec);
      return false;
    }
  }
  // The images first: a reader that finds the new JSON always finds the pages it describes.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (!Replace(written[i], outDir / pageFile(i), error)) return false;
  }
  if (!Replace(jsonTemporary, json, error)) return false;
  // Pages of an earlier, larger packing of this sheet are nobody's now.
  for (std::size_t i = pages.size();; ++i) {
    const auto stale = outDir / pageFile(i);
    if (!std::filesystem::exists(stale, ec)) break;
    std::filesystem::remove(stale, ec);
  }
  return true;
}

}  // namespace tw::packer
