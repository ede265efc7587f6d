/*
 * A plain value type with constexpr named colours, a copy with another alpha, linear blending and
 * packing into a 32-bit ARGB word. Components are stored as given; only argb clamps them.
 */
#pragma once
// A colour: red, green, blue and alpha components from 0 to 1 (device RGB).

#include <algorithm>
#include <cstdint>

namespace platform {

struct Color {
  double r = 0, g = 0, b = 0, a = 0;

  constexpr Color() = default;
  // Alpha defaults to 1, so three components give an opaque colour.
  constexpr Color(double red, double green, double blue, double alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color withWhite(double white, double alpha = 1) { return {white, white, white, alpha}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color darkGray() { return withWhite(1.0 / 3.0); }
  static constexpr Color lightGray() { return withWhite(2.0 / 3.0); }
  static constexpr Color gray() { return withWhite(0.5); }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color purple() { return {0.5, 0, 0.5, 1}; }
  static constexpr Color brown() { return {0.6, 0.4, 0.2, 1}; }
  static constexpr Color yellow() { return {1, 1, 0, 1}; }
  static constexpr Color orange() { return {1, 0.5, 0, 1}; }

  constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
  // 0xAARRGGBB, components rounded to 8 bits.
  std::uint32_t argb() const {
    // Clamping, scaling and adding 0.5 before truncation rounds to the nearest step: 0.5 gives
    // 127.5 + 0.5 = 128, 1.5 clamps to 255, and -0.2 to 0.
    auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    // For example, red() packs as 0xFF << 24 | 0xFF << 16, giving 0xFFFF0000.
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
  }
  // Linear blend: t = 0 gives this colour, 1 the other.
  constexpr Color interpolated(const Color& to, double t) const {
    // t is not clamped: values outside 0 to 1 extrapolate. Black to white at t 0.25 gives
    // components 0.25 with alpha 1.
    return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
  }
  // All four doubles are compared exactly.
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform
