#pragma once
// UIColor(Helpers): colours from hexadecimal numbers 0xRRGGBB.

#include <cstdint>

#include "platform/graphics/Color.h"

namespace Helpers {

// Red from bits 16 to 23, green 8 to 15, blue 0 to 7, each divided by 255; alpha as given (1.0
// when not given). Higher bits are ignored.
platform::Color colorWithHex(std::uint32_t hex, double alpha);
platform::Color colorWithHex(std::uint32_t hex);

}  // namespace Helpers
