#pragma once
// Pixel checks shared by the drawing tests.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace pixels {

inline int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }
inline int alpha(std::uint32_t argb) { return channel(argb, 24); }
inline int red(std::uint32_t argb) { return channel(argb, 16); }
inline int green(std::uint32_t argb) { return channel(argb, 8); }
inline int blue(std::uint32_t argb) { return channel(argb, 0); }

// True when every channel differs by at most `tolerance`.
inline bool near(std::uint32_t a, std::uint32_t b, int tolerance = 2) {
  for (int shift : {0, 8, 16, 24}) {
    if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
  }
  return true;
}

// The pixel box holding every pixel that differs from `background`; nullopt when none does.
inline std::optional<platform::Rect> inkBounds(const platform::Image& image, std::uint32_t background = 0) {
  int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
  for (int y = 0; y < image.pixelHeight(); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      if (image.pixel(x, y) == background) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return std::nullopt;
  return platform::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

}  // namespace pixels
