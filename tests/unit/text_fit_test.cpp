// A line too wide for its rectangle is drawn at the next smaller size of a fixed ladder, so a
// label whose text changes every frame keeps to a few sizes.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/text_fit.h"

namespace tw {
namespace {

TEST(TextFit, ALineThatFitsKeepsItsSizeAndOneThatDoesNotStepsDownTheLadder) {
  EXPECT_EQ(FittedFontPixels(48, 48, 200, 222), 48);
  EXPECT_EQ(FittedFontPixels(48, 48, 200, 0), 48) << "no width: nothing to fit";
  EXPECT_EQ(FittedFontPixels(48, 1, 200, 100), 1) << "never below one pixel";
  const int half = FittedFontPixels(48, 48, 400, 200);
  EXPECT_LE(half, 24);
  EXPECT_GE(half, 20);
  EXPECT_LT(FittedFontPixels(48, half, 201, 200), half) << "a size that still does not fit steps on down";

  // Every width from just too wide to four times too wide lands on a handful of sizes.
  std::set<int> sizes;
  for (int width = 223; width < 900; ++width) sizes.insert(FittedFontPixels(48, 48, width, 222));
  EXPECT_LE(sizes.size(), 25u);
}

}  // namespace
}  // namespace tw
