/*
 * Turns one sheet's JSON into a SheetConfig, or into a single error message that starts with the
 * file's path. ReadSheetConfig checks in stages: the file opens, the text parses, the root is an
 * object, and then each key is tested in turn, with ReadPivot judging one pivot pair. The first
 * problem ends the reading, so the caller gets either a config that passed these checks or
 * nullopt.
 */
#include "sheet_config.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace tw::packer {

namespace {

// Writes `pivot` only once both tests have passed. The message names no file or sprite, because
// the caller puts those in front of it.
bool ReadPivot(const nlohmann::json& value, std::pair<double, double>& pivot, std::string& error) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
    error = "expected [x, y] with two numbers, got " + value.dump();
    return false;
  }
  const double x = value[0].get<double>();
  const double y = value[1].get<double>();
  // Both ends are allowed: [0, 1] passes, [0.5, 1.2] does not.
  if (x < 0 || x > 1 || y < 0 || y > 1) {
    error = "expected both numbers in 0..1 (from the left, from the bottom), got " + value.dump();
    return false;
  }
  pivot = {x, y};
  return true;
}

}  // namespace

std::optional<SheetConfig> ReadSheetConfig(const std::filesystem::path& file, std::string& error) {
  const std::string where = file.string() + ": ";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = where + "cannot read the file";
    return std::nullopt;
  }
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    error = where + "not valid JSON: " + e.what();
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = where + "expected an object {\"pixelsPerUnit\": N, \"pivots\": {...}, \"rasterScales\": {...}}";
    return std::nullopt;
  }

  SheetConfig config;
  bool hasScale = false;
  for (const auto& [key, value] : root.items()) {
    if (key == "pixelsPerUnit") {
      // The type is tested before the value is read: get<double>() on a string would throw a
      // type_error, which the catch above does not cover.
      if (!value.is_number() || value.get<double>() <= 0) {
        error = where + "pixelsPerUnit: expected a number above 0, got " + value.dump();
        return std::nullopt;
      }
      config.pixelsPerUnit = value.get<double>();
      hasScale = true;
    } else if (key == "pivots") {
      if (!value.is_object()) {
        error = where + "pivots: expected an object of sprite name -> [x, y], got " + value.dump();
        return std::nullopt;
      }
      for (const auto& [name, pivot] : value.items()) {
        std::string problem;
        // The [] makes the map entry before ReadPivot fills it. A refused pivot leaves that entry
        // at its zeros, but the whole config is dropped with it.
        if (!ReadPivot(pivot, config.pivots[name], problem)) {
          error = where + "pivots." + name + ": " + problem;
          return std::nullopt;
        }
      }
    } else if (key == "rasterScales") {
      if (!value.is_object()) {
        error =
            where + "rasterScales: expected an object of sprite name -> a number above 0 and at most 1, got " + value.dump();
        return std::nullopt;
      }
      for (const auto& [name, scale] : value.items()) {
        if (!scale.is_number() || scale.get<double>() <= 0 || scale.get<double>() > 1) {
          error = where + "rasterScales." + name + ": expected a number above 0 and at most 1, got " + scale.dump();
          return std::nullopt;
        }
        config.rasterScales[name] = scale.get<double>();
      }
    } else {
      error = where + "unknown key '" + key + "' (expected pixelsPerUnit, pivots, rasterScales)";
      return std::nullopt;
    }
  }
  // Without this flag an empty object would pass and quietly take the struct's default scale.
  if (!hasScale) {
    error = where + "missing pixelsPerUnit (100 for world sprites, 1 for interface sprites)";
    return std::nullopt;
  }
  return config;
}

}  // namespace tw::packer
