// tidewatch_picture_diff BEFORE AFTER [TOLERANCE]: every PNG of folder BEFORE against the one of
// the same name in AFTER. A pixel differs when one of its channels moved by more than TOLERANCE
// (default 8 of 255); a picture differs when more than 0.1 % of its pixels do, or its size
// changed, or it is missing. Prints a line a picture (the largest move, how many pixels differ)
// and exits 1 when any picture differs.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

SDL_Surface* LoadArgb(const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  return argb;
}

struct Difference {
  int largest = 0;     // the largest move of any channel
  long differing = 0;  // pixels with a channel moved past the tolerance
  long pixels = 0;
};

Difference Compare(const SDL_Surface& a, const SDL_Surface& b, int tolerance) {
  Difference d;
  d.pixels = static_cast<long>(a.w) * a.h;
  for (int y = 0; y < a.h; ++y) {
    const auto* rowA = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a.pixels) + y * a.pitch);
    const auto* rowB = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.pixels) + y * b.pitch);
    for (int x = 0; x < a.w; ++x) {
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        most = std::max(most,
                        std::abs(static_cast<int>((rowA[x] >> shift) & 0xff) - static_cast<int>((rowB[x] >> shift) & 0xff)));
      }
      d.largest = std::max(d.largest, most);
      if (most > tolerance) ++d.differing;
    }
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: tidewatch_picture_diff BEFORE AFTER [TOLERANCE]\n");
    return 2;
  }
  const fs::path before = argv[1], after = argv[2];
  const int tolerance = argc == 4 ? std::atoi(argv[3]) : 8;
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(before, ec)) {
    if (entry.path().extension() == ".png") files.push_back(fs::relative(entry.path(), before));
  }
  if (ec || files.empty()) {
    std::fprintf(stderr, "tidewatch_picture_diff: no PNG pictures in '%s'\n", before.string().c_str());
    return 2;
  }
  std::sort(files.begin(), files.end());
  int differ = 0;
  for (const fs::path& file : files) {
    SDL_Surface* a = LoadArgb(before / file);
    SDL_Surface* b = LoadArgb(after / file);
    if (!a || !b) {
      std::printf("%-48s cannot be read in %s\n", file.string().c_str(), a ? "AFTER" : "BEFORE");
      ++differ;
    } else if (a->w != b->w || a->h != b->h) {
      std::printf("%-48s size %dx%d, now %dx%d\n", file.string().c_str(), a->w, a->h, b->w, b->h);
      ++differ;
    } else {
      const Difference d = Compare(*a, *b, tolerance);
      const bool differs = d.differing * 1000 > d.pixels;
      std::printf("%-48s largest move %3d, %7ld of %ld pixels past %d%s\n", file.string().c_str(), d.largest, d.differing,
                  d.pixels, tolerance, differs ? "  DIFFERS" : "");
      differ += differs ? 1 : 0;
    }
    if (a) SDL_FreeSurface(a);
    if (b) SDL_FreeSurface(b);
  }
  std::printf("%zu pictures, %d differ\n", files.size(), differ);
  return differ == 0 ? 0 : 1;
}
