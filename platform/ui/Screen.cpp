#include "platform/ui/Screen.h"

#include "platform/foundation/DeviceProfile.h"

namespace ui {

const Screen& Screen::main() {
  static const Screen screen;
  return screen;
}

// Every answer reads the current profile, so that a profile written later (tests) counts.
platform::Rect Screen::bounds() const {
  const auto& profile = platform::DeviceProfile::current();
  return {0, 0, profile.screenWidth, profile.screenHeight};
}

double Screen::scale() const { return platform::DeviceProfile::current().screenScale; }

std::optional<Screen::Mode> Screen::currentMode() const {
  const auto& profile = platform::DeviceProfile::current();
  return Mode{{profile.screenWidth * profile.screenScale, profile.screenHeight * profile.screenScale}};
}

}  // namespace ui
