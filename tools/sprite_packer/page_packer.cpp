#include "page_packer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tw::packer {

namespace {

int NextPowerOfTwo(long long n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

// The top of the sprites packed so far on one page, as steps from left to right: each segment
// starts at x, is `width` wide and stands `y` high.
struct Skyline {
  struct Segment {
    int x, y, width;
  };
  std::vector<Segment> segments;

  explicit Skyline(int pageWidth) : segments{{0, 0, pageWidth}} {}

  // The lowest place an item fits, leftmost among equals: its top-left y, or -1 if none does.
  int Find(int itemWidth, int itemHeight, int pageWidth, int maxHeight, std::size_t& at) const {
    int best = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (segments[i].x + itemWidth > pageWidth) break;
      int y = 0;
      for (std::size_t j = i, covered = 0; covered < static_cast<std::size_t>(itemWidth); ++j) {
        y = std::max(y, segments[j].y);
        covered = static_cast<std::size_t>(segments[j].x + segments[j].width - segments[i].x);
      }
      if (y + itemHeight <= maxHeight && y < best) {
        best = y;
        at = i;
      }
    }
    return best == std::numeric_limits<int>::max() ? -1 : best;
  }

  void Place(std::size_t at, int itemWidth, int itemHeight, int top) {
    const int x = segments[at].x;
    const int right = x + itemWidth;
    std::vector<Segment> next(segments.begin(), segments.begin() + static_cast<std::ptrdiff_t>(at));
    next.push_back({x, top + itemHeight, itemWidth});
    for (std::size_t j = at; j < segments.size(); ++j) {
      const Segment& s = segments[j];
      if (s.x + s.width <= right) continue;  // under the new item
      if (s.x < right) {
        next.push_back({right, s.y, s.x + s.width - right});
      } else {
        next.push_back(s);
      }
    }
    // Neighbours at one height are one step.
    segments.clear();
    for (const Segment& s : next) {
      if (!segments.empty() && segments.back().y == s.y) {
        segments.back().width += s.width;
      } else {
        segments.push_back(s);
      }
    }
  }
};

}  // namespace

bool PackPages(std::vector<PackItem>& items, int maxSide, PackResult& result, std::string& error) {
  std::vector<PackItem*> order;
  long long area = 0;
  int widest = 1;
  for (PackItem& item : items) {
    if (item.width > maxSide || item.height > maxSide) {
      error = "the sprite '" + item.name + "' needs " + std::to_string(item.width) + " x " + std::to_string(item.height) +
              " px with its padding, more than a page of " + std::to_string(maxSide) + " x " + std::to_string(maxSide);
      return false;
    }
    order.push_back(&item);
    area += static_cast<long long>(item.width) * item.height;
    widest = std::max(widest, item.width);
  }
  std::sort(order.begin(), order.end(), [](const PackItem* a, const PackItem* b) {
    if (a->height != b->height) return a->height > b->height;
    if (a->width != b->width) return a->width > b->width;
    return a->name < b->name;
  });

  const long long side = static_cast<long long>(std::ceil(std::sqrt(static_cast<double>(area))));
  const int width = std::min(maxSide, NextPowerOfTwo(std::max<long long>(widest, side)));

  // Each item goes on the first page it fits on, at the lowest place there.
  std::vector<Skyline> skylines;
  result.pages.clear();
  for (PackItem* item : order) {
    std::size_t page = 0, at = 0;
    int top = -1;
    for (; page < skylines.size(); ++page) {
      top = skylines[page].Find(item->width, item->height, width, maxSide, at);
      if (top >= 0) break;
    }
    if (page == skylines.size()) {
      skylines.emplace_back(width);
      result.pages.push_back(PageSize{});
      top = skylines[page].Find(item->width, item->height, width, maxSide, at);
    }
    item->page = static_cast<int>(page);
    item->x = skylines[page].segments[at].x;
    item->y = top;
    skylines[page].Place(at, item->width, item->height, top);
    PageSize& size = result.pages[page];
    size.width = std::max(size.width, item->x + item->width);
    size.height = std::max(size.height, item->y + item->height);
  }
  // Pages end where their sprites do: a texture need not be a power of two, and the rest is waste.
  return true;
}

}  // namespace tw::packer
