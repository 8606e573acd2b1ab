/*
 * Lays sprites out in rows and writes each one's page and corner back into the caller's items.
 * PackShelves refuses oversized items first, then picks one layout width for all pages, and only
 * then places anything. It sorts pointers, so the caller's vector keeps its own order.
 */
#include "shelf_packer.h"

#include <algorithm>
#include <cmath>

namespace tw::packer {

namespace {

int NextPowerOfTwo(long long n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

}  // namespace

bool PackShelves(std::vector<PackItem>& items, int maxSide, PackResult& result, std::string& error) {
  std::vector<PackItem*> order;
  long long area = 0;
  int widest = 1;
  for (PackItem& item : items) {
    if (item.width > maxSide || item.height > maxSide) {
      error = "the sprite '" + item.name + "' needs " + std::to_string(item.width) + " x " +
              std::to_string(item.height) + " px with its padding, more than a page of " + std::to_string(maxSide) +
              " x " + std::to_string(maxSide);
      return false;
    }
    order.push_back(&item);
    area += static_cast<long long>(item.width) * item.height;
    widest = std::max(widest, item.width);
  }
  std::sort(order.begin(), order.end(), [](const PackItem* a, const PackItem* b) {
    if (a->height != b->height) return a->height > b->height;
    return a->name < b->name;
  });

  // Three items of 100 x 100 cover 30000 px; the root rounds up to 174, so the rows are 256 wide
  // if maxSide allows it. The result is never below the widest item, so an item at x = 0 always
  // fits its row.
  const long long side = static_cast<long long>(std::ceil(std::sqrt(static_cast<double>(area))));
  const int width = std::min(maxSide, NextPowerOfTwo(std::max<long long>(widest, side)));

  result.pages.assign(1, PageSize{});
  int x = 0, y = 0, shelfHeight = 0;
  for (PackItem* item : order) {
    if (x + item->width > width) {
      y += shelfHeight;
      x = 0;
      shelfHeight = 0;
    }
    // Every item is at most maxSide high, so it fits at the top of the new page.
    if (y + item->height > maxSide) {
      result.pages.push_back(PageSize{});
      x = y = shelfHeight = 0;
    }
    item->page = static_cast<int>(result.pages.size()) - 1;
    item->x = x;
    item->y = y;
    x += item->width;
    shelfHeight = std::max(shelfHeight, item->height);
    PageSize& page = result.pages.back();
    page.width = std::max(page.width, item->x + item->width);
    page.height = std::max(page.height, item->y + item->height);
  }
  for (PageSize& page : result.pages) page.width = std::max(1, NextPowerOfTwo(page.width));
  // With no items, the one page made above ends up 1 x 1.
  result.pages.back().height = std::max(1, result.pages.back().height);
  return true;
}

}  // namespace tw::packer
