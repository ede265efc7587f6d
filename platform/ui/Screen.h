#pragma once
// The device's screen, from the device profile: bounds in points, scale, and the current mode's
// size in pixels (points x scale).

#include <optional>

#include "platform/graphics/Geometry.h"

namespace ui {

class Screen {
 public:
  static const Screen& main();
  platform::Rect bounds() const;
  double scale() const;
  struct Mode {
    platform::Size size;  // pixels
  };
  // The current mode; always present on this platform (older systems had none).
  std::optional<Mode> currentMode() const;
};

}  // namespace ui
