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
    order.push_back(&item);
    area += static_cast<long long>(item.width) * item.height;
    widest = std::max(widest, item.width);
  }
  std::sort(order.begin(), order.end(), [](const PackItem* a, const PackItem* b) {
    if (a->height != b->height) return a->height > b->height;
    return a->name < b->name;
  });

  const long long side = static_cast<long long>(std::ceil(std::sqrt(static_cast<double>(area))));
  const int width = NextPowerOfTwo(std::max<long long>(widest, side));
  if (width > maxSide) {
    error = "the sprites need a sheet " + std::to_string(width) + " px wide, more than the limit of " +
            std::to_string(maxSide);
    return false;
  }

  int x = 0, y = 0, shelfHeight = 0;
  for (PackItem* item : order) {
    if (x + item->width > width) {
      y += shelfHeight;
      x = 0;
      shelfHeight = 0;
    }
    item->x = x;
    item->y = y;
    x += item->width;
    shelfHeight = std::max(shelfHeight, item->height);
  }
  result.width = width;
  result.height = std::max(1, y + shelfHeight);
  if (result.height > maxSide) {
    error = "the sprites need a sheet " + std::to_string(result.height) + " px tall, more than the limit of " +
            std::to_string(maxSide);
    return false;
  }
  return true;
}

}  // namespace tw::packer
