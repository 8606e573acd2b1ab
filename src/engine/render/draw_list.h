#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vec.h"
#include "engine/render/sprite.h"

namespace tw {

struct Font;

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;  // window pixels, y down
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 Centre() const { return {x + width / 2, y + height / 2}; }
};

enum class TextAlign { Left, Centre, Right };

// One thing to draw in a frame, independent of the backend.
struct DrawItem {
  enum class Kind { WorldSprite, ScreenSprite, ScreenText };
  Kind kind = Kind::WorldSprite;
  const Sprite* sprite = nullptr;
  Color color;
  int sortingOrder = 0;
  std::uint64_t sequence = 0;  // ties in sorting order keep this order

  // WorldSprite: the sprite's pivot sits on `position`, turned and scaled with its entity.
  // ScreenSprite: turned by `rotationDegrees`, mirrored when `scale.x` is negative.
  Vec2 position;
  float rotationDegrees = 0;
  Vec2 scale{1, 1};

  // ScreenSprite and ScreenText: where on the window.
  ScreenRect rect;

  // ScreenText
  std::string text;
  const Font* font = nullptr;
  float fontPixels = 32;  // height in window pixels
  TextAlign align = TextAlign::Centre;
};

// Whether two frames would give the same picture: the same view and the same items in the same
// order (their sequence numbers aside).
bool SameFrame(const class DrawList& a, const class DrawList& b);

// The frame: world sprites by sorting order then sequence, then the user interface in its own
// order on top.
class DrawList {
 public:
  void Clear() { _items.clear(); }
  void Add(DrawItem item);
  // World items first (by sortingOrder, then sequence), then screen items (by sortingOrder, then
  // sequence); a stable sort so the order never depends on chance.
  void Sort();
  const std::vector<DrawItem>& Items() const { return _items; }

  // The world view in force for WorldSprite items.
  Vec2 viewCentre;
  float viewHalfHeight = 5.4f;
  Color clearColor{0.05f, 0.12f, 0.2f, 1};

 private:
  std::vector<DrawItem> _items;
  std::uint64_t _nextSequence = 0;
};

}  // namespace tw
