/*
 * Derives layout sizes from the device. barHeight follows the system-version test, and
 * screenHeight follows the exact 640 by 1136 mode test, so any other resolution gets 480.
 */
#include "app/Common/ScreenMetrics.h"

#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

namespace ScreenMetrics {

bool isIOS7OrLater() { return ui::Device::current().systemVersionAtLeast("7.0"); }

double barHeight() { return isIOS7OrLater() ? 65 : 45; }

bool isFourInchMode() {
  const auto mode = ui::Screen::main().currentMode();
  return mode && mode->size == platform::Size{640, 1136};
}

double screenHeight() { return isFourInchMode() ? 568 : 480; }

}  // namespace ScreenMetrics
