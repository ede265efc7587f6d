/*
 * Builds colors from 0xRRGGBB numbers; 0xFF8000 gives red 1.0, green 128/255 ≈ 0.502 and blue 0.
 */
#include "engine/Engine/UIColor+Helpers.h"

namespace Helpers {

platform::Color colorWithHex(std::uint32_t hex, double alpha) {
  auto component = [hex](int shift) { return static_cast<double>((hex >> shift) & 0xFF) / 255.0; };
  return {component(16), component(8), component(0), alpha};
}

platform::Color colorWithHex(std::uint32_t hex) { return colorWithHex(hex, 1.0); }

}  // namespace Helpers
