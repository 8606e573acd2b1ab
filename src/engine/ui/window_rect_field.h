#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/field_codec.h"
#include "engine/render/draw_list.h"

namespace tw {

class UIRect;

// A UIRect's place on the window as a field, so the dump shows it (as [x, y, width, height]) and
// scripts can expect it. It is worked out from the layout whenever it is read, never stored, so
// level data cannot set it and copying a rectangle does not carry it along.
class WindowRectField {
 public:
  explicit WindowRectField(const UIRect* owner) : _owner(owner) {}
  WindowRectField(const WindowRectField&) = delete;
  // Keeps its own owner: a template copy assigns fields from the original. It changes nothing, so
  // assigning it to itself is safe too.
  WindowRectField& operator=(const WindowRectField&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)

  ScreenRect Current() const;

 private:
  const UIRect* _owner;
};

template <> struct FieldCodec<WindowRectField> {
  static std::string TypeName() { return "rect (window pixels, worked out by the layout, read-only)"; }
  static nlohmann::json Dump(const WindowRectField& v) {
    const ScreenRect rect = v.Current();
    return nlohmann::json::array({rect.x, rect.y, rect.width, rect.height});
  }
  static bool Read(WindowRectField&, const nlohmann::json&, FieldResolver&, std::string& error) {
    error = "is worked out by the layout and cannot be set; give _anchor, _verticalAnchor, _inset and _size instead";
    return false;
  }
  static void Remap(WindowRectField&, const EntityRemap&) {}
};

}  // namespace tw
