/*
 * Two- and three-component float vectors with sums, differences, scaling and length, and the
 * factors between degrees and radians.
 */
#pragma once

#include <cmath>

namespace tw {

// Rotations are kept in degrees about z; the trigonometry wants radians.
inline constexpr float DegreesToRadians = 0.017453292519943295f;
inline constexpr float RadiansToDegrees = 57.29578f;

struct Vec2 {
  float x = 0;
  float y = 0;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  // Compares exactly, component by component: values a rounding step apart are unequal, and NaN
  // never equals itself.
  friend bool operator==(Vec2 a, Vec2 b) = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  // Drops z, so Length() of the result is measured in the plane: (3, 4, 12) gives 5, not 13.
  Vec2 XY() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

}  // namespace tw
