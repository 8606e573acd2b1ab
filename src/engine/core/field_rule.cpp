/*
 * Judges a field's JSON value or template reference and answers in text: an empty string means it
 * fits, anything else is the message. The numeric rules share one recursive walk over arrays and
 * differ in the predicate they hand it and in their wording. The template check works on the
 * resolved reference instead.
 */
#include "engine/core/field_rule.h"

namespace tw {

namespace {

// Every element of an array (at least one), or the number itself, passes `fits`.
template <class Fits> bool EachNumber(const nlohmann::json& value, const Fits& fits) {
  if (value.is_array()) {
    for (const nlohmann::json& element : value) {
      if (!EachNumber(element, fits)) return false;
    }
    // An empty array fails at any depth, so [[1, 2], []] is refused although both its numbers may
    // fit.
    return !value.empty();
  }
  // The type test comes first: get<double> throws on a string or null, which here simply fails the
  // rule.
  return value.is_number() && fits(value.get<double>());
}

// A bound as a designer writes it: 0, not 0.0.
std::string Number(double value) {
  std::string text = nlohmann::json(value).dump();
  // 5.0 dumps as "5.0" and becomes "5"; 0.5 stays whole.
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

}  // namespace

std::string AtLeast::Check(const nlohmann::json& value) const {
  if (EachNumber(value, [this](double v) { return v >= least; })) return {};
  return "expected " + std::string(expected) + ", " + Number(least) + " or more, got " + value.dump();
}

std::string Above::Check(const nlohmann::json& value) const {
  if (EachNumber(value, [this](double v) { return v > least; })) return {};
  return "expected " + std::string(expected) + ", more than " + Number(least) + ", got " + value.dump();
}

std::string Within::Check(const nlohmann::json& value) const {
  if (EachNumber(value, [this](double v) { return v >= least && v <= most; })) return {};
  return "expected " + std::string(expected) + " from " + Number(least) + " to " + Number(most) + ", got " + value.dump();
}

std::string Required::Check(const nlohmann::json& value) const {
  if (!value.is_null()) return {};
  return what.empty() ? std::string("must be set") : "expected " + std::string(what) + ", got null";
}

std::string CheckTemplateCarries(const TemplateRef& source, std::string_view needed, std::string_view why, bool mayBeUnset,
                                 const std::function<bool(const Entity& root)>& carries) {
  const Template* named = source.Get();
  if (!named) return mayBeUnset ? std::string() : std::string("must be set");
  // Must precede `carries`, which is handed the dereferenced root.
  if (!named->Root()) return "template '" + named->Name() + "' did not load";
  if (carries(*named->Root())) return {};
  return "template '" + named->Name() + "' has no " + std::string(needed) + " on its root: " + std::string(why);
}

}  // namespace tw
