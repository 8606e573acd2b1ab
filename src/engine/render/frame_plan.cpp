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
  polygon = ClipEdge(
      polygon, [](const Point& p) { return p.x >= 0; }, atX(0));
  polygon = ClipEdge(
      polygon, [w](const Point& p) { return p.x <= w; }, atX(w));
  polygon = ClipEdge(
      polygon, [](const Point& p) { return p.y >= 0; }, atY(0));
  polygon = ClipEdge(
      polygon, [h](const Point& p) { return p.y <= h; }, atY(h));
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

void FramePlan::Plan(const DrawList& frame, int width, int height, const std::function<bool(const Sprite&)>& drawable) {
  _width = std::max(0, width);
  _height = std::max(0, height);
  _pixelsDrawn = 0;
  _pieces.clear();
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
    const SpritePlacement& p = planned.place;
    if (!opaque && !item.sprite && Upright(p) && p.x == std::floor(p.x) && p.y == std::floor(p.y) &&
        p.width == std::floor(p.width) && p.height == std::floor(p.height)) {
      // A translucent rectangle on whole pixels (a dimming veil): the pixels opaque art hides are
      // left out of it exactly, whatever the rasteriser's rule for edges.
      Split(planned, x0, y0, x1, y1);
    } else {
      _pixelsDrawn += AreaOnScreen(p, _width, _height);
    }
    if (opaque) {
      // Only the pixels wholly inside: every rasteriser writes those, whatever its rule for edges.
      _cover.Mark(static_cast<int>(std::ceil(p.x)), static_cast<int>(std::ceil(p.y)),
                  static_cast<int>(std::floor(p.x + p.width)), static_cast<int>(std::floor(p.y + p.height)));
    } else if (const Sprite* sprite = item.sprite; sprite && sprite->opaqueInside.width > 2 &&
                                                   sprite->opaqueInside.height > 2 && item.color.a >= 1 && Upright(p) &&
                                                   (!drawable || drawable(*sprite))) {
      // A soft picture's opaque inside, one texel and one pixel in from its edge: a filtered
      // pixel there takes every sample from opaque texels, even where a renderer rounds the
      // picture's place to whole pixels (which moves its texels by up to half a pixel).
      const Sprite::Inside& in = sprite->opaqueInside;
      const int left = p.flipX ? sprite->width - in.x - in.width : in.x;
      const int top = p.flipY ? sprite->height - in.y - in.height : in.y;
      const float perX = p.width / static_cast<float>(sprite->width);
      const float perY = p.height / static_cast<float>(sprite->height);
      _cover.Mark(static_cast<int>(std::ceil(p.x + static_cast<float>(left + 1) * perX)) + 1,
                  static_cast<int>(std::ceil(p.y + static_cast<float>(top + 1) * perY)) + 1,
                  static_cast<int>(std::floor(p.x + static_cast<float>(left + in.width - 1) * perX)) - 1,
                  static_cast<int>(std::floor(p.y + static_cast<float>(top + in.height - 1) * perY)) - 1);
    }
  }
  _clear = !_cover.Covers(0, 0, _width, _height);
  if (_clear) _pixelsDrawn += static_cast<double>(_width) * _height;
}

void FramePlan::Split(Item& item, int x0, int y0, int x1, int y1) {
  // Row by row, the uncovered spans; rows with the same spans as the row above extend its pieces.
  const auto first = static_cast<std::uint32_t>(_pieces.size());
  const auto close = [&](int bottom) {
    for (std::size_t i = 0; i < _openSpans.size(); ++i) {
      SpritePlacement piece;
      piece.x = static_cast<float>(_openSpans[i].first);
      piece.y = static_cast<float>(_openTops[i]);
      piece.width = static_cast<float>(_openSpans[i].second - _openSpans[i].first);
      piece.height = static_cast<float>(bottom - _openTops[i]);
      _pixelsDrawn += static_cast<double>(piece.width) * piece.height;
      _pieces.push_back(piece);
    }
    _openSpans.clear();
    _openTops.clear();
  };
  _openSpans.clear();
  _openTops.clear();
  for (int y = y0; y < y1; ++y) {
    _spans.clear();
    _cover.Uncovered(y, x0, x1, _spans);
    if (_spans != _openSpans) {
      close(y);
      _openSpans = _spans;
      _openTops.assign(_spans.size(), y);
    }
  }
  close(y1);
  item.firstPiece = first;
  item.pieces = static_cast<std::uint32_t>(_pieces.size()) - first;
  if (item.pieces == 1 && _pieces.back().x == item.place.x && _pieces.back().y == item.place.y &&
      _pieces.back().width == item.place.width && _pieces.back().height == item.place.height) {
    item.pieces = 0;  // nothing of it was hidden: drawn whole
    _pieces.pop_back();
  }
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

void FramePlan::Cover::Uncovered(int y, int x0, int x1, std::vector<std::pair<int, int>>& spans) const {
  const std::uint64_t* row = &_bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(_words)];
  int x = std::max(x0, 0);
  x1 = std::min(x1, _width);
  while (x < x1) {
    const bool covered = ((row[x / 64] >> (x % 64)) & 1) != 0;
    int end = x + 1;
    // Whole words of the same state at once.
    while (end < x1) {
      if (end % 64 == 0 && end + 64 <= x1 && row[end / 64] == (covered ? ~std::uint64_t{0} : 0)) {
        end += 64;
        continue;
      }
      if ((((row[end / 64] >> (end % 64)) & 1) != 0) != covered) break;
      ++end;
    }
    if (!covered) spans.emplace_back(x, end);
    x = end;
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
