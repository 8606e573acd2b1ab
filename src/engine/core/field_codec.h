/*
 * Every codec offers the same four static functions: TypeName, Dump, Read and Remap. A Read that
 * fails returns false with a message in `error` and leaves `out` as it was, so a bad value never
 * half-overwrites a field. References are written as paths, names or ids and looked up again
 * through the resolver or the asset library. Arrays hand each element to its own codec, which lets
 * them nest, and Remap changes only values that refer to entities. ReportUses is a separate walk
 * that finds the templates and assets a value holds.
 */
#pragma once

// How each kind of level-data field is read from JSON, written to a dump and fixed up when a
// template is copied. One specialisation a C++ type; the type registry picks it by the field's type.

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/asset_library.h"
#include "engine/core/color.h"
#include "engine/core/entity.h"
#include "engine/core/field_resolver.h"
#include "engine/core/field_uses.h"
#include "engine/core/template.h"
#include "engine/core/vec.h"

namespace tw {

// Declared but not defined, so using the codec of an unsupported type fails to compile. The second
// parameter leaves room for specialisations chosen by a condition on T.
template <class T, class = void> struct FieldCodec;  // no codec: the field's type is not level data

namespace detail {
inline std::string Shown(const nlohmann::json& value) {
  std::string text = value.dump();
  // Keeps messages short: 57 bytes plus the three dots make 60.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}
// Leaves `out` alone unless the value is a number that fits a float.
inline bool ReadNumber(const nlohmann::json& value, float& out) {
  // Checked as a double: converting one beyond a float's range is undefined.
  if (!value.is_number()) return false;
  const double read = value.get<double>();
  // Written as a negated <= so that NaN, which fails every comparison, is refused along with
  // values such as 1e39.
  if (!(std::abs(read) <= std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(read);
  return true;
}
}  // namespace detail

template <> struct FieldCodec<bool> {
  static std::string TypeName() { return "bool"; }
  static nlohmann::json Dump(bool v) { return v; }
  static bool Read(bool& out, const nlohmann::json& v, FieldResolver&, std::string& error) {
    // The comma expression first assigns the message, then returns false; the other codecs use the
    // same form, with true for success.
    if (!v.is_boolean()) return error = "expected true or false, got " + detail::Shown(v), false;
    out = v.get<bool>();
    return true;
  }
  static void Remap(bool&, const EntityRemap&) {}
};

template <> struct FieldCodec<int> {
  static std::string TypeName() { return "int"; }
  static nlohmann::json Dump(int v) { return v; }
  static bool Read(int& out, const nlohmann::json& v, FieldResolver&, std::string& error) {
    // Unsigned first: is_number_integer() also holds for them, and as int64 the largest wrap negative.
    if (v.is_number_unsigned()) {
      // 3000000000 is unsigned but too large, so it drops to the error below without trying the
      // signed branch.
      if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        out = static_cast<int>(v.get<std::uint64_t>());
        return true;
      }
    } else if (v.is_number_integer()) {
      // The parser stores whole numbers from 0 up as unsigned, so negatives arrive here, as do
      // values set from a signed C++ integer. A number written as 2.0 is a float and matches
      // neither branch.
      const auto wide = v.get<std::int64_t>();
      if (wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max()) {
        out = static_cast<int>(wide);
        return true;
      }
    }
    error = "expected a whole number from -2147483648 to 2147483647, got " + detail::Shown(v);
    return false;
  }
  static void Remap(int&, const EntityRemap&) {}
};

template <> struct FieldCodec<float> {
  static std::string TypeName() { return "float"; }
  // JSON holds it as a double, so 0.1f is dumped as 0.10000000149011612, which reads back as the
  // same float.
  static nlohmann::json Dump(float v) { return v; }
  static bool Read(float& out, const nlohmann::json& v, FieldResolver&, std::string& error) {
    if (!detail::ReadNumber(v, out)) return error = "expected a number, got " + detail::Shown(v), false;
    return true;
  }
  static void Remap(float&, const EntityRemap&) {}
};

template <> struct FieldCodec<std::string> {
  static std::string TypeName() { return "string"; }
  static nlohmann::json Dump(const std::string& v) { return v; }
  static bool Read(std::string& out, const nlohmann::json& v, FieldResolver&, std::string& error) {
    if (!v.is_string()) return error = "expected a string, got " + detail::Shown(v), false;
    out = v.get<std::string>();
    return true;
  }
  static void Remap(std::string&, const EntityRemap&) {}
};

template <> struct FieldCodec<Vec2> {
  static std::string TypeName() { return "vec2"; }
  static nlohmann::json Dump(Vec2 v) { return nlohmann::json::array({v.x, v.y}); }
  static bool Read(Vec2& out, const nlohmann::json& v, FieldResolver&, std::string& error) {
    // Filled first and assigned only when both parts are good: [1, "x"] would otherwise change x
    // and then fail.
    Vec2 read;
    if (v.is_array() && v.size() == 2 && detail::ReadNumber(v[0], read.x) && detail::ReadNumber(v[1], read.y)) {
      out = read;
      return true;
    }
    error = "expected [x, y] with two numbers, got " + detail::Shown(v);
    return false;
  }
  static void Remap(Vec2&, const EntityRemap&) {}
};

template <> struct FieldCodec<Vec3> {
  static std::string TypeName() { return "vec3"; }
  static nlohmann::json Dump(Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }
  static bool Read(Vec3& out, const nlohmann::json& v, FieldResolver&, std::string& error) {
    Vec3 read;
    // The size test comes before v[2], which must not be indexed in a two-element array. In the
    // short form z takes the value of a default Vec3, not the one `out` had before.
    if (v.is_array() && (v.size() == 2 || v.size() == 3) && detail::ReadNumber(v[0], read.x) &&
        detail::ReadNumber(v[1], read.y) && (v.size() == 2 || detail::ReadNumber(v[2], read.z))) {
      out = read;
      return true;
    }
    error = "expected [x, y] or [x, y, z] with numbers, got " + detail::Shown(v);
    return false;
  }
  static void Remap(Vec3&, const EntityRemap&) {}
};

// A reference to an entity, written as its path ("UI/Panel/Money"); null for none.
template <> struct FieldCodec<EntityHandle> {
  static std::string TypeName() { return "entity"; }
  static nlohmann::json Dump(const EntityHandle& v) {
    // A handle whose entity is gone resolves to nullptr, so it is dumped as null just like an
    // empty one.
    Entity* target = v.Get();
    return target ? nlohmann::json(target->Path()) : nlohmann::json(nullptr);
  }
  static bool Read(EntityHandle& out, const nlohmann::json& v, FieldResolver& resolver, std::string& error) {
    if (v.is_null()) return out = EntityHandle(), true;
    if (!v.is_string()) return error = "expected an entity path or null, got " + detail::Shown(v), false;
    // On failure the message is left to the resolver, which was given `error`.
    Entity* target = resolver.ResolveEntity(v.get<std::string>(), error);
    if (!target) return false;
    out = target->Handle();
    return true;
  }
  static void Remap(EntityHandle& v, const EntityRemap& remap) {
    // Empty and stale handles are left alone. An entity outside the copied tree maps to itself, so
    // the handle keeps its target.
    if (Entity* target = v.Get()) v = remap.Map(target)->Handle();
  }
};

// A reference to a behaviour: the path of an entity that carries one of that type (the first).
template <class T> struct FieldCodec<Ref<T>> {
  static std::string TypeName() { return "ref<" + std::string(T::TypeName) + ">"; }
  static nlohmann::json Dump(const Ref<T>& v) {
    Entity* target = v.EntityOf().Get();
    return target ? nlohmann::json(target->Path()) : nlohmann::json(nullptr);
  }
  static bool Read(Ref<T>& out, const nlohmann::json& v, FieldResolver& resolver, std::string& error) {
    if (v.is_null()) return out = Ref<T>(), true;
    if (!v.is_string()) {
      error = "expected the path of an entity with a " + std::string(T::TypeName) + " or null, got " + detail::Shown(v);
      return false;
    }
    Entity* target = resolver.ResolveEntity(v.get<std::string>(), error);
    if (!target) return false;
    // A path names only an entity, so the behaviour is searched for by type, and its absence is an
    // error of its own.
    T* behaviour = target->GetBehaviour<T>();
    if (!behaviour) {
      error = "expected an entity with a " + std::string(T::TypeName) + ", but '" + v.get<std::string>() + "' has none";
      return false;
    }
    out = Ref<T>(behaviour);
    return true;
  }
  static void Remap(Ref<T>& v, const EntityRemap& remap) {
    Entity* target = v.EntityOf().Get();
    if (!target) return;
    Entity* mapped = remap.Map(target);
    // Looks up the same index on the mapped entity. The unchecked cast holds because a copy
    // carries the same behaviour types in the same order, and all of them exist before fields are
    // remapped.
    v = Ref<T>(static_cast<T*>(mapped->BehaviourAt(v.Index())));
  }
};

// A template, by name ("enemies/Shark").
template <> struct FieldCodec<TemplateRef> {
  static std::string TypeName() { return "template"; }
  static nlohmann::json Dump(const TemplateRef& v) { return v ? nlohmann::json(v->Name()) : nlohmann::json(nullptr); }
  static bool Read(TemplateRef& out, const nlohmann::json& v, FieldResolver& resolver, std::string& error) {
    if (v.is_null()) return out = TemplateRef(), true;
    if (!v.is_string()) return error = "expected a template name or null, got " + detail::Shown(v), false;
    const Template* found = resolver.ResolveTemplate(v.get<std::string>(), error);
    if (!found) return false;
    out = TemplateRef(found);
    return true;
  }
  // A template is not an entity of the copied tree, so the copy goes on naming the same one.
  static void Remap(TemplateRef&, const EntityRemap&) {}
};

template <> struct FieldCodec<Color> {
  static std::string TypeName() { return "color"; }
  static nlohmann::json Dump(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
  static bool Read(Color& out, const nlohmann::json& v, FieldResolver&, std::string& error) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      // Starts at 1 so that a three-number colour comes out opaque.
      float parts[4] = {1, 1, 1, 1};
      bool ok = true;
      // The first bad part stops further reading through `ok`. Values outside 0 to 1, such as 1.5,
      // are refused, not clamped.
      for (std::size_t i = 0; i < v.size(); ++i)
        ok = ok && detail::ReadNumber(v[i], parts[i]) && parts[i] >= 0 && parts[i] <= 1;
      if (ok) return out = Color{parts[0], parts[1], parts[2], parts[3]}, true;
    } else if (v.is_string()) {
      const std::string text = v.get<std::string>();
      // Every digit is checked before std::stoi sees it, because stoi throws on text without a
      // number and would accept a sign or leading space.
      if ((text.size() == 7 || text.size() == 9) && text[0] == '#' &&
          text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        // Reads two hex digits at i. "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0,
        // with alpha 1 for want of a fourth pair.
        auto channel = [&](std::size_t i) { return static_cast<float>(std::stoi(text.substr(i, 2), nullptr, 16)) / 255.0f; };
        return out = Color{channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f}, true;
      }
    }
    error = "expected a colour as [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb\" / \"#rrggbbaa\", got " + detail::Shown(v);
    return false;
  }
  static void Remap(Color&, const EntityRemap&) {}
};

// An asset by id; the kind's library says whether it exists (and may load it on first use).
template <class T> struct FieldCodec<AssetRef<T>> {
  static std::string TypeName() { return std::string(T::AssetKind); }
  static nlohmann::json Dump(const AssetRef<T>& v) { return v ? nlohmann::json(v->Id()) : nlohmann::json(nullptr); }
  static bool Read(AssetRef<T>& out, const nlohmann::json& v, FieldResolver&, std::string& error) {
    if (v.is_null()) return out = AssetRef<T>(), true;
    if (!v.is_string())
      return error = "expected a " + std::string(T::AssetKind) + " id or null, got " + detail::Shown(v), false;
    // Find fills `error` itself when it returns nullptr.
    const T* asset = AssetLibrary<T>::Find(v.get<std::string>(), error);
    if (!asset) return false;
    out = AssetRef<T>(asset);
    return true;
  }
  static void Remap(AssetRef<T>&, const EntityRemap&) {}
};

template <class E> struct FieldCodec<std::vector<E>> {
  // Built from the element's name, so a list of lists of int is "array<array<int>>".
  static std::string TypeName() { return "array<" + FieldCodec<E>::TypeName() + ">"; }
  static nlohmann::json Dump(const std::vector<E>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (const E& element : v) out.push_back(FieldCodec<E>::Dump(element));
    return out;
  }
  static bool Read(std::vector<E>& out, const nlohmann::json& v, FieldResolver& resolver, std::string& error) {
    if (!v.is_array())
      return error = "expected an array of " + FieldCodec<E>::TypeName() + ", got " + detail::Shown(v), false;
    // Read into a new vector, so the JSON replaces the old elements and does not add to them; an
    // empty array clears the field.
    std::vector<E> read(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!FieldCodec<E>::Read(read[i], v[i], resolver, error)) {
        // Each level adds its own prefix, so a nested fault reads "element 2: element 0: expected
        // ...", outermost index first.
        error = "element " + std::to_string(i) + ": " + error;
        return false;
      }
    }
    out = std::move(read);
    return true;
  }
  static void Remap(std::vector<E>& v, const EntityRemap& remap) {
    // Costs a call per element even for plain types, whose Remap does nothing, but reaches
    // references at any depth of nesting.
    for (E& element : v) FieldCodec<E>::Remap(element, remap);
  }
};

// The templates and assets a field's value names, for FieldInfo::uses; other values name none.
template <class V> void ReportUses(const V&, const FieldUses&) {}
inline void ReportUses(const TemplateRef& v, const FieldUses& uses) {
  // An empty reference is skipped, and so is a callback the caller left unset.
  if (v && uses.onTemplate) uses.onTemplate(*v.Get());
}
template <class T> void ReportUses(const AssetRef<T>& v, const FieldUses& uses) {
  // The type index goes with the pointer so that the receiver can tell which kind of asset it was
  // given.
  if (v && uses.onAsset) uses.onAsset(std::type_index(typeid(T)), v.Get());
}
// More specialised than the catch-all, so overload resolution picks it for vectors. A template or
// asset listed twice is reported twice, and an empty list reports nothing.
template <class E> void ReportUses(const std::vector<E>& v, const FieldUses& uses) {
  for (const E& element : v) ReportUses(element, uses);
}

}  // namespace tw
