#pragma once

namespace tw {

// Linear RGBA, each 0..1. Level data writes it as [r, g, b] or [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  friend bool operator==(const Color&, const Color&) = default;
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }

  static constexpr Color White() { return {1, 1, 1, 1}; }
};

}  // namespace tw
