#pragma once
// The phone the render benchmarks draw for: 320 by 568 points at scale 2 (640x1136 pixels), in a
// device root of its own.

#include <string>

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/GuiApplication.h"

namespace bench {

inline void useDefaultPhone() {
  static const bool done = [] {
    const std::string root = platform::fs::makeTemporaryDirectory("render-bench");
    platform::DevicePath::setRoot(root);
    platform::Value(platform::Dictionary{{"ScreenWidth", 320.0}, {"ScreenHeight", 568.0}, {"ScreenScale", 2.0},
                                         {"SystemVersion", "7.1"}, {"HardwareModel", "iPhone6,1"}})
        .writeToFile(root + "/device.plist");
    platform::DeviceProfile::reload();
    platform::gui::ensureApplication();
    return true;
  }();
  (void)done;
}

}  // namespace bench
