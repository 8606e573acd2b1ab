// Compares two folders of screenshots pixel by pixel (make screenshots before and after a change
// to the drawing): each PNG of the first folder against the one of the same path in the second.
// Prints every picture that differs, with the pixels that differ, the largest difference of a
// colour channel and the box they lie in, and any picture found in only one folder.
//
//   tidewatch_compare_pictures BEFORE AFTER [--tolerance N]
//
// Exits 0 when every picture is the same within the tolerance (default 0), 1 when one differs or
// is missing, 2 on a wrong command line or a picture that will not load.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "support/picture.h"

namespace fs = std::filesystem;
using tw::testing::Picture;
using tw::testing::Rgb;

namespace {

std::set<std::string> Pngs(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".png") {
      found.insert(fs::relative(entry.path(), folder).string());
    }
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  int tolerance = 0;
  if (argc == 5 && std::strcmp(argv[3], "--tolerance") == 0) {
    tolerance = std::atoi(argv[4]);
  } else if (argc != 3) {
    std::fprintf(stderr, "usage: %s BEFORE AFTER [--tolerance N]\n", argv[0]);
    return 2;
  }
  const fs::path before = argv[1], after = argv[2];
  if (!fs::is_directory(before) || !fs::is_directory(after)) {
    std::fprintf(stderr, "compare_pictures: %s and %s must both be folders\n", argv[1], argv[2]);
    return 2;
  }
  const std::set<std::string> old = Pngs(before), now = Pngs(after);
  int differing = 0, missing = 0, same = 0;
  for (const std::string& name : old) {
    if (!now.count(name)) {
      std::printf("only before: %s\n", name.c_str());
      ++missing;
    }
  }
  for (const std::string& name : now) {
    if (!old.count(name)) {
      std::printf("only after: %s\n", name.c_str());
      ++missing;
      continue;
    }
    const Picture a(before / name), b(after / name);
    if (!a.Loaded() || !b.Loaded()) {
      std::fprintf(stderr, "compare_pictures: cannot read %s\n", name.c_str());
      return 2;
    }
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
      std::printf("%s: %dx%d before, %dx%d after\n", name.c_str(), a.Width(), a.Height(), b.Width(), b.Height());
      ++differing;
      continue;
    }
    long pixels = 0;
    int most = 0, left = a.Width(), top = a.Height(), right = -1, bottom = -1;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) {
        const Rgb p = a.At(x, y), q = b.At(x, y);
        const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        if (d <= tolerance) continue;
        ++pixels;
        most = std::max(most, d);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
    }
    if (pixels == 0) {
      ++same;
      continue;
    }
    ++differing;
    std::printf("%s: %ld pixels differ (largest %d), within x %d..%d, y %d..%d\n", name.c_str(), pixels, most, left, right,
                top, bottom);
  }
  std::printf("%d the same, %d differ, %d in one folder only\n", same, differing, missing);
  return differing || missing ? 1 : 0;
}
