#pragma once
// What the home screen's tests share: a device root of their own with a phone profile, the manual
// clock, the console captured, the test wallpaper bundles (tests/support/wallpapers) to install,
// and a home screen in a window.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "device/home/HomeScreenController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Window.h"

namespace home_test {

// The colours the test wallpaper shows for presets 1 and 2 (0xRRGGBB).
inline constexpr std::uint32_t kTintPreset1 = 0xcc1a1a;
inline constexpr std::uint32_t kTintPreset2 = 0x1a9933;

class HomeTest : public testing::Test {
 protected:
  HomeTest();
  ~HomeTest() override;

  // Copies a test bundle ("TintTest") into the device's procedural wallpaper folder; its path there.
  std::string install(const std::string& name) const;
  // The same as a bundle of another name (its library and Info.plist renamed): "Tinted.bundle"
  // holding the wallpaper whose identifier is "TintTest".
  std::string installAs(const std::string& name, const std::string& bundleName) const;
  std::string wallpaperFolder() const;
  // A home screen in a window, started.
  home::HomeScreenController& startHome(home::HomeScreenController::StartOptions options = {});
  // Ends the home screen as a process ends that does not end in order (a crash, a hang ended by the
  // watchdog): its safe-mode mark and drawing record stay on the disk.
  void endHomeWithoutOrder();
  // The calls the test wallpaper `name` recorded.
  std::vector<std::string> calls(const std::string& name) const;
  // 0xRRGGBB of the rendered screen at a point.
  std::uint32_t screenColor(double x, double y) const;
  // Taps the middle of a view (a strip tile: show the strip first).
  void tap(ui::View& tile);
  // A drag of one finger through the window from one point to another, in steps of 10 points.
  void drag(ui::Point from, ui::Point to);
  // Shows the strip as a person does, by a swipe up from the bottom edge, and lets it slide in.
  void showStrip();

  testing_support::TemporaryDeviceRoot root_;
  platform::dispatch::ManualClock clock_;
  testing_support::ConsoleCapture console_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<home::HomeScreenController> home_;
};

// The stock background's colour is blue above all.
bool looksStock(std::uint32_t rgb);

}  // namespace home_test
