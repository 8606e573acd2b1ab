#include "engine/render/frame_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/sprite.h"

namespace tw {

namespace {

struct Point {
  double x, y;
};

// The corners of a placement on the screen, turned as the devices turn them.
std::array<Point, 4> Corners(const SpritePlacement& place) {
  const double left = -place.pivot.x, top = -place.pivot.y;
  const double right = left + place.width, bottom = top + place.height;
  const std::array<Point, 4> local{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
  const double originX = place.x + place.pivot.x, originY = place.y + place.pivot.y;
  double c = 1, s = 0;
  if (place.degrees != 0) {
    const double radians = place.degrees * M_PI / 180.0;
    c = std::cos(radians);
    s = std::sin(radians);
  }
  std::array<Point, 4> corners{};
  for (std::size_t i = 0; i < 4; ++i) {
    const Point p = local[i];
    corners[i] = {originX + c * p.x - s * p.y, originY + s * p.x + c * p.y};
  }
  return corners;
}

// Keeps the part of `polygon` on the inner side of one edge of the screen (Sutherland-Hodgman).
template <typename Inside, typename Cut>
std::vector<Point> ClipEdge(const std::vector<Point>& polygon, Inside inside, Cut cut) {
  std::vector<Point> out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point& a = polygon[i];
    const Point& b = polygon[(i + 1) % polygon.size()];
    if (inside(a)) out.push_back(a);
    if (inside(a) != inside(b)) out.push_back(cut(a, b));
  }
  return out;
}

bool Upright(const SpritePlacement& place) { return std::fmod(place.degrees, 360.0f) == 0; }

}  // namespace

double FramePlan::AreaOnScreen(const SpritePlacement& place, int width, int height) {
  const double w = width, h = height;
  if (Upright(place)) {
    const double x0 = std::max(0.0, static_cast<double>(std::min(place.x, place.x + place.width)));
    const double x1 = std::min(w, static_cast<double>(std::max(place.x, place.x + place.width)));
    const double y0 = std::max(0.0, static_cast<double>(std::min(place.y, place.y + place.height)));
    const double y1 = std::min(h, static_cast<double>(std::max(place.y, place.y + place.height)));
    return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0;
  }
  const std::array<Point, 4> corners = Corners(place);
  std::vector<Point> polygon(corners.begin(), corners.end());
  const auto atX = [](double x) {
    return [x](const Point& a, const Point& b) { return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  const auto atY = [](double y) {
    return [y](const Point& a, const Point& b) { return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  polygon = ClipEdge(polygon, [](const Point& p) { return p.x >= 0; }, atX(0));
  polygon = ClipEdge(polygon, [w](const Point& p) { return p.x <= w; }, atX(w));
  polygon = ClipEdge(polygon, [](const Point& p) { return p.y >= 0; }, atY(0));
  polygon = ClipEdge(polygon, [h](const Point& p) { return p.y <= h; }, atY(h));
  double twice = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point& a = polygon[i];
    const Point& b = polygon[(i + 1) % polygon.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

double FramePlan::ScreensDrawn() const {
  const double screen = static_cast<double>(_width) * _height;
  return screen > 0 ? _pixelsDrawn / screen : 0;
}

void FramePlan::Plan(const DrawList& frame, int width, int height,
                     const std::function<bool(const Sprite&)>& drawable) {
  _width = std::max(0, width);
  _height = std::max(0, height);
  _pixelsDrawn = 0;
  const std::vector<DrawItem>& items = frame.Items();
  _items.assign(items.size(), Item{});
  _cover.Reset(_width, _height);
  // From the top of the picture down: what is drawn later hides what is drawn earlier.
  for (std::size_t i = items.size(); i-- > 0;) {
    const DrawItem& item = items[i];
    Item& planned = _items[i];
    if (item.kind == DrawItem::Kind::ScreenText) {
      // Its glyphs are laid out by the device; it is never hidden on a guess and hides nothing.
      planned.draw = Draw::Blended;
      continue;
    }
    if (item.kind == DrawItem::Kind::WorldSprite) {
      const std::optional<SpritePlacement> place = PlaceWorldSprite(item, frame, _width, _height);
      if (!place || !item.sprite->sheet) continue;
      planned.place = *place;
    } else {
      if (item.color.a <= 0 || item.rect.width <= 0 || item.rect.height <= 0) continue;
      if (item.sprite && !item.sprite->sheet) continue;
      planned.place = PlaceScreenSprite(item);
    }
    // The pixels the quad touches at all, whichever way it is turned.
    double left = _width, top = _height, right = 0, bottom = 0;
    for (const Point& corner : Corners(planned.place)) {
      left = std::min(left, corner.x);
      top = std::min(top, corner.y);
      right = std::max(right, corner.x);
      bottom = std::max(bottom, corner.y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(_width, static_cast<int>(std::ceil(right)));
    const int y1 = std::min(_height, static_cast<int>(std::ceil(bottom)));
    if (x1 <= x0 || y1 <= y0 || _cover.Covers(x0, y0, x1, y1)) continue;

    // A plain rectangle is opaque when its colour is; the sheets say which sprites are. The
    // extruded edge of a sheet's sprite keeps a filtered edge as opaque as its inside.
    const bool opaque = item.color.a >= 1 && Upright(planned.place) &&
                        (!item.sprite || (item.sprite->opaque && (!drawable || drawable(*item.sprite))));
    planned.draw = opaque ? Draw::Opaque : Draw::Blended;
    if (opaque) {
      // Only the pixels wholly inside: every rasteriser writes those, whatever its rule for edges.
      const SpritePlacement& p = planned.place;
      const float l = std::min(p.x, p.x + p.width), r = std::max(p.x, p.x + p.width);
      const float t = std::min(p.y, p.y + p.height), b = std::max(p.y, p.y + p.height);
      _cover.Mark(static_cast<int>(std::ceil(l)), static_cast<int>(std::ceil(t)), static_cast<int>(std::floor(r)),
                  static_cast<int>(std::floor(b)));
    }
    _pixelsDrawn += AreaOnScreen(planned.place, _width, _height);
  }
  _clear = !_cover.Covers(0, 0, _width, _height);
  if (_clear) _pixelsDrawn += static_cast<double>(_width) * _height;
}

void FramePlan::Cover::Reset(int width, int height) {
  _width = width;
  _height = height;
  _words = (width + 63) / 64;
  _bits.assign(static_cast<std::size_t>(_words) * static_cast<std::size_t>(height), 0);
}

namespace {

// The bits of pixels [x0, x1) that fall in word `word` of a row.
std::uint64_t WordMask(int word, int x0, int x1) {
  const int from = std::max(x0 - word * 64, 0);
  const int to = std::min(x1 - word * 64, 64);
  if (to <= from) return 0;
  const std::uint64_t upper = to == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << to) - 1;
  return upper & ~((std::uint64_t{1} << from) - 1);
}

}  // namespace

void FramePlan::Cover::Mark(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, _width);
  y1 = std::min(y1, _height);
  if (x1 <= x0 || y1 <= y0) return;
  for (int y = y0; y < y1; ++y) {
    std::uint64_t* row = &_bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(_words)];
    for (int word = x0 / 64; word <= (x1 - 1) / 64; ++word) row[word] |= WordMask(word, x0, x1);
  }
}

bool FramePlan::Cover::Covers(int x0, int y0, int x1, int y1) const {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, _width);
  y1 = std::min(y1, _height);
  if (x1 <= x0 || y1 <= y0) return true;
  for (int y = y0; y < y1; ++y) {
    const std::uint64_t* row = &_bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(_words)];
    for (int word = x0 / 64; word <= (x1 - 1) / 64; ++word) {
      const std::uint64_t mask = WordMask(word, x0, x1);
      if ((row[word] & mask) != mask) return false;
    }
  }
  return true;
}

}  // namespace tw
