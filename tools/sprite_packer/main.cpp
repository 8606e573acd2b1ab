// sprite_packer: the build's step from rasterised sprites to one sheet the game loads.
#include <cstdio>
#include <map>

#include "atlas_writer.h"
#include "packer_options.h"
#include "page_packer.h"
#include "sheet_config.h"
#include "sprite_image.h"

namespace {

// Returns the exit code, so main can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "sprite_packer: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tw::packer;
  std::string error;
  const auto options = ParsePackerOptions(argc, argv, error);
  if (!options) return Fail(error + "\n" + PackerUsage());

  const auto config = ReadSheetConfig(options->config, error);
  if (!config) return Fail(error);

  // By name, so that the order the build lists the files in never changes the sheet.
  std::map<std::string, std::filesystem::path> byName;
  for (const auto& png : options->pngs) {
    const std::string name = png.stem().string();
    if (png.extension() != ".png") return Fail(png.string() + ": expected a .png file");
    if (!IsAssetName(name)) {
      return Fail(png.string() + ": sprite names are lower-case letters, digits, '_' and '-', got '" + name + "'");
    }
    // emplace keeps the first entry when the name is taken, so it->second is the earlier file and
    // the message can name both. This happens when two folders hold a PNG of the same name.
    if (auto [it, added] = byName.emplace(name, png); !added) {
      return Fail("two sprites named '" + name + "': " + it->second.string() + " and " + png.string());
    }
  }
  // A pivot for a sprite that is not in the sheet would otherwise go unnoticed, as a misspelt name
  // would; the raster scales get the same check.
  for (const auto& [name, pivot] : config->pivots) {
    if (!byName.contains(name)) {
      return Fail(options->config.string() + ": pivots." + name + ": the sheet '" + options->sheet +
                  "' has no sprite of that name");
    }
  }
  for (const auto& [name, scale] : config->rasterScales) {
    if (!byName.contains(name)) {
      return Fail(options->config.string() + ": rasterScales." + name + ": the sheet '" + options->sheet +
                  "' has no sprite of that name");
    }
  }

  AtlasPlan plan;
  plan.sheet = options->sheet;
  plan.padding = options->padding;
  plan.config = *config;
  // Runs parallel to plan.sprites: entry i of both is the same sprite, and the placement loop
  // below relies on it.
  std::vector<PackItem> items;
  for (const auto& [name, png] : byName) {
    auto image = LoadPng(png, error);
    if (!image) return Fail(error);
    BleedIntoTransparent(*image);
    // The cell includes padding on both sides: a 30 pixel wide sprite with padding 2 asks for 34.
    // The size is read here because the next line moves the image away.
    items.push_back({name, image->width + 2 * plan.padding, image->height + 2 * plan.padding});
    plan.sprites.push_back({name, std::move(*image)});
  }
  PackResult packed;
  if (!PackPages(items, options->maxSide, packed, error)) return Fail("sheet '" + plan.sheet + "': " + error);
  plan.pages = packed.pages;
  for (std::size_t i = 0; i < items.size(); ++i) {
    plan.sprites[i].page = items[i].page;
    // From the cell's corner to the sprite's own: a cell at x 34 with padding 2 puts the sprite at
    // 36. WriteAtlas subtracts the padding again when it copies the pixels.
    plan.sprites[i].x = items[i].x + plan.padding;
    plan.sprites[i].y = items[i].y + plan.padding;
  }
  if (!WriteAtlas(plan, options->outDir, error)) return Fail(error);
  return 0;
}
