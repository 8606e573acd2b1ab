#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/type_info.h"
#include "engine/render/draw_list.h"
#include "engine/ui/font.h"

namespace tw {

// A line of text drawn inside its entity's UIRect: aligned left, centred or right, centred
// vertically, `_fontSize` reference pixels tall (scaled with the canvas and the rect's scale).
class UILabel final : public Behaviour {
  TW_BEHAVIOUR(UILabel)

 public:
  static void Describe(TypeBuilder<UILabel>& type);

  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  const Font* GetFont() const { return _font.Get(); }
  void SetFont(const Font* font) { _font = FontRef(font); }
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size) { _fontSize = size; }
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }
  TextAlign Align() const { return _align; }
  void SetAlign(TextAlign align) { _align = align; }

 protected:
  void OnStart() override;

 private:
  std::string _text;
  FontRef _font;
  float _fontSize = 48;
  Color _color;
  TextAlign _align = TextAlign::Centre;
};

}  // namespace tw
