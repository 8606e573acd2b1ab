#pragma once

// How each kind of level-data field is read from JSON, written to a dump and fixed up when a
// template is copied. One specialisation a C++ type; the type registry picks it by the field's type.

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/field_resolver.h"
#include "engine/core/template.h"
#include "engine/core/vec.h"

namespace tw {

template <class T, class = void> struct FieldCodec;  // no codec: the field's type is not level data

namespace detail {
inline std::string Shown(const nlohmann::json& value) {
  std::string text = value.dump();
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}
inline bool ReadNumber(const nlohmann::json& value, float& out) {
  if (!value.is_number()) return false;
  out = value.get<float>();
  return std::isfinite(out);
}
}  // namespace detail

template <> struct FieldCodec<bool> {
  static std::string TypeName() { return "bool"; }
  static nlohmann::json Dump(bool v) { return v; }
  static bool Read(bool& out, const nlohmann::json& v, FieldResolver&, std::string& error) {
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
    if (v.is_number_integer()) {
      const auto wide = v.get<std::int64_t>();
      if (wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max()) {
        out = static_cast<int>(wide);
        return true;
      }
    } else if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(v.get<std::uint64_t>());
      return true;
    }
    error = "expected a whole number from -2147483648 to 2147483647, got " + detail::Shown(v);
    return false;
  }
  static void Remap(int&, const EntityRemap&) {}
};

template <> struct FieldCodec<float> {
  static std::string TypeName() { return "float"; }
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
    if (v.is_array() && v.size() == 2 && detail::ReadNumber(v[0], out.x) && detail::ReadNumber(v[1], out.y)) return true;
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
    Entity* target = v.Get();
    return target ? nlohmann::json(target->Path()) : nlohmann::json(nullptr);
  }
  static bool Read(EntityHandle& out, const nlohmann::json& v, FieldResolver& resolver, std::string& error) {
    if (v.is_null()) return out = EntityHandle(), true;
    if (!v.is_string()) return error = "expected an entity path or null, got " + detail::Shown(v), false;
    Entity* target = resolver.ResolveEntity(v.get<std::string>(), error);
    if (!target) return false;
    out = target->Handle();
    return true;
  }
  static void Remap(EntityHandle& v, const EntityRemap& remap) {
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
  static void Remap(TemplateRef&, const EntityRemap&) {}
};

template <class E> struct FieldCodec<std::vector<E>> {
  static std::string TypeName() { return "array<" + FieldCodec<E>::TypeName() + ">"; }
  static nlohmann::json Dump(const std::vector<E>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (const E& element : v) out.push_back(FieldCodec<E>::Dump(element));
    return out;
  }
  static bool Read(std::vector<E>& out, const nlohmann::json& v, FieldResolver& resolver, std::string& error) {
    if (!v.is_array()) return error = "expected an array of " + FieldCodec<E>::TypeName() + ", got " + detail::Shown(v), false;
    std::vector<E> read(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!FieldCodec<E>::Read(read[i], v[i], resolver, error)) {
        error = "element " + std::to_string(i) + ": " + error;
        return false;
      }
    }
    out = std::move(read);
    return true;
  }
  static void Remap(std::vector<E>& v, const EntityRemap& remap) {
    for (E& element : v) FieldCodec<E>::Remap(element, remap);
  }
};

}  // namespace tw
