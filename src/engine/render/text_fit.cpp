#include "engine/render/text_fit.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {
constexpr double Step = 0.94;
}

int FittedFontPixels(int askedPixels, int pixels, int lineWidth, float rectWidth) {
  if (rectWidth <= 0 || lineWidth <= rectWidth || pixels <= 1) return pixels;
  // Text widths scale about linearly with the size: go straight to the step that should fit,
  // and at least one step below the size that did not.
  const double wanted = static_cast<double>(pixels) * rectWidth / lineWidth;
  int step = static_cast<int>(std::ceil(std::log(wanted / askedPixels) / std::log(Step)));
  int fitted = static_cast<int>(std::floor(askedPixels * std::pow(Step, step)));
  while (fitted >= pixels && step < 200) fitted = static_cast<int>(std::floor(askedPixels * std::pow(Step, ++step)));
  return std::max(1, fitted);
}

}  // namespace tw
