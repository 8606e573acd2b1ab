#include "engine/render/draw_list.h"

#include <algorithm>

namespace tw {

void DrawList::Add(DrawItem item) {
  item.sequence = _nextSequence++;
  _items.push_back(std::move(item));
}

void DrawList::Sort() {
  std::stable_sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
    const bool aWorld = a.kind == DrawItem::Kind::WorldSprite;
    const bool bWorld = b.kind == DrawItem::Kind::WorldSprite;
    if (aWorld != bWorld) return aWorld;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.sequence < b.sequence;
  });
}

}  // namespace tw
