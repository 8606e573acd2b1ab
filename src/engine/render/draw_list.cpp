#include "engine/render/draw_list.h"

#include <algorithm>

namespace tw {

bool SameFrame(const DrawList& a, const DrawList& b) {
  if (!(a.viewCentre == b.viewCentre) || a.viewHalfHeight != b.viewHalfHeight || !(a.clearColor == b.clearColor) ||
      a.Items().size() != b.Items().size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.Items().size(); ++i) {
    const DrawItem& x = a.Items()[i];
    const DrawItem& y = b.Items()[i];
    if (x.kind != y.kind || x.sprite != y.sprite || !(x.color == y.color) || !(x.position == y.position) ||
        x.rotationDegrees != y.rotationDegrees || !(x.scale == y.scale) || x.rect.x != y.rect.x || x.rect.y != y.rect.y ||
        x.rect.width != y.rect.width || x.rect.height != y.rect.height || x.text != y.text || x.font != y.font ||
        x.fontPixels != y.fontPixels || x.align != y.align) {
      return false;
    }
  }
  return true;
}

void DrawList::Add(DrawItem item) {
  item.sequence = _nextSequence++;
  _items.push_back(std::move(item));
}

void DrawList::Sort() {
  // Every item's sequence differs, so the order is total and a sort in place gives what a stable
  // one would, without the stable sort's buffer of moved items (a tenth of a millisecond and
  // more of a heavy frame in the browser).
  std::sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
    const bool aWorld = a.kind == DrawItem::Kind::WorldSprite;
    const bool bWorld = b.kind == DrawItem::Kind::WorldSprite;
    if (aWorld != bWorld) return aWorld;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.sequence < b.sequence;
  });
}

}  // namespace tw
