/*
 * Turns one Tiled map into a scene file: the arguments give the map and perhaps an output path,
 * BuildSceneFromMap makes the scene, and its formatted text is written out. Exit code 2 means bad
 * usage, 1 a failed build or write, 0 success or help.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/maps/level_map.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: tidewatch_map MAP.tmj [--out SCENE.json]\n"
               "  Makes a level's scene from its Tiled map and the level description beside it\n"
               "  (MAP.level.json). The scene goes to --out, else to scenes/NAME.json in the data\n"
               "  folder that holds maps/NAME.tmj. See docs/levels.md.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::filesystem::path map;
  std::filesystem::path out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A trailing --out with no value fails this test and ends up as an unexpected argument.
    if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else if (args[i] == "--help" || args[i] == "-h") {
      Usage();
      return 0;
    } else if (!args[i].empty() && args[i][0] != '-' && map.empty()) {
      map = args[i];
    } else {
      std::fprintf(stderr, "tidewatch_map: unexpected argument '%s'\n", args[i].c_str());
      return Usage();
    }
  }
  if (map.empty()) return Usage();
  // Two levels up from the map, then into scenes: data/maps/reef.tmj gives data/scenes/reef.json.
  if (out.empty()) out = map.parent_path().parent_path() / "scenes" / (map.stem().string() + ".json");

  const tw::game::LevelMapOutput made = tw::game::BuildSceneFromMap(map);
  // Problems go to stdout, one a line; the summaries go to stderr.
  for (const tw::DataError& error : made.errors) std::printf("%s\n", error.Format().c_str());
  if (!made.scene) {
    std::fprintf(stderr, "tidewatch_map: %zu problem%s; %s not written\n", made.errors.size(),
                 made.errors.size() == 1 ? "" : "s", out.string().c_str());
    return 1;
  }
  const std::string text = tw::game::FormatScene(*made.scene);
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  // Tested after close, so that a failure while flushing the last buffered text is noticed too.
  if (!file) {
    std::fprintf(stderr, "tidewatch_map: could not write %s\n", out.string().c_str());
    return 1;
  }
  std::fprintf(stderr, "tidewatch_map: wrote %s\n", out.string().c_str());
  return 0;
}
