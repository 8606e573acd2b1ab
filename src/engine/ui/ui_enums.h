#pragma once

// The word-valued fields of the interface (anchors, text alignment, a button's argument type) and
// how level data writes them. A word outside the list is a load error that lists the choices.

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/field_codec.h"
#include "engine/core/type_info.h"
#include "engine/render/draw_list.h"

namespace tw {

// Stretch spans the parent from edge to edge, less the inset on both sides (the size is unused on
// that axis): backdrops and bars that must reach the screen's edges whatever its shape.
enum class HorizontalAnchor { Left, Right, Centre, Stretch };
enum class VerticalAnchor { Top, Bottom, Middle, Stretch };

// The words of an enum as level data writes them. Specialise with a `List` to make the enum a
// level-data field type.
template <class E> struct EnumWords {};

template <class E, std::size_t N> using WordList = std::array<std::pair<E, std::string_view>, N>;

template <> struct EnumWords<HorizontalAnchor> {
  static constexpr WordList<HorizontalAnchor, 4> List{{{HorizontalAnchor::Left, "left"},
                                                       {HorizontalAnchor::Right, "right"},
                                                       {HorizontalAnchor::Centre, "centre"},
                                                       {HorizontalAnchor::Stretch, "stretch"}}};
};
template <> struct EnumWords<VerticalAnchor> {
  static constexpr WordList<VerticalAnchor, 4> List{{{VerticalAnchor::Top, "top"},
                                                     {VerticalAnchor::Bottom, "bottom"},
                                                     {VerticalAnchor::Middle, "middle"},
                                                     {VerticalAnchor::Stretch, "stretch"}}};
};
template <> struct EnumWords<TextAlign> {
  static constexpr WordList<TextAlign, 3> List{
      {{TextAlign::Left, "left"}, {TextAlign::Centre, "centre"}, {TextAlign::Right, "right"}}};
};
template <> struct EnumWords<ArgumentKind> {
  static constexpr WordList<ArgumentKind, 5> List{{{ArgumentKind::None, "none"},
                                                   {ArgumentKind::Int, "int"},
                                                   {ArgumentKind::Float, "float"},
                                                   {ArgumentKind::Bool, "bool"},
                                                   {ArgumentKind::String, "string"}}};
};

// The word for a value ("centre"); empty for a value outside the list.
template <class E> std::string_view WordOf(E value) {
  for (const auto& [word, name] : EnumWords<E>::List) {
    if (word == value) return name;
  }
  return {};
}

template <class E> struct FieldCodec<E, std::void_t<decltype(EnumWords<E>::List)>> {
  static std::string Choices() {
    std::string text;
    for (const auto& [word, name] : EnumWords<E>::List) {
      text += (text.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    }
    return text;
  }
  static std::string TypeName() { return "one of " + Choices(); }
  static nlohmann::json Dump(E value) { return std::string(WordOf(value)); }
  static bool Read(E& out, const nlohmann::json& value, FieldResolver&, std::string& error) {
    if (value.is_string()) {
      const std::string text = value.get<std::string>();
      for (const auto& [word, name] : EnumWords<E>::List) {
        if (name == text) return out = word, true;
      }
    }
    error = "expected one of " + Choices() + ", got " + detail::Shown(value);
    return false;
  }
  static void Remap(E&, const EntityRemap&) {}
};

}  // namespace tw
