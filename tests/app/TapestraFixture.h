#pragma once
// The application launched headless as the phone would start it: a device root of its own with a
// profile and the folders a phone has, the built Tapestra.app as the main bundle, the manual
// clock in force and the script driver at hand.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "TestSupport.h"
#include "app/QLXAppDelegate.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/facilities/Analytics.h"
#include "platform/ui/host/ScriptDriver.h"

namespace platform {
// Readable geometry in failure messages.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
}  // namespace platform

namespace app_tests {

// What the tests vary of the device profile.
struct Device {
  const char* model = "iPhone6,1";
  const char* systemVersion = "7.1";
  double screenHeight = 568;  // points; 320 wide at scale 2
};

inline constexpr Device kFourInch{"iPhone6,1", "7.1", 568};
inline constexpr Device kThreeAndAHalfInch{"iPhone4,1", "7.1", 480};

inline void PrintTo(const Device& device, std::ostream* os) {
  *os << device.model << ", " << device.systemVersion << ", 320x" << device.screenHeight;
}

// A device root with the profile and the main bundle pointed at the built application (whose
// catalogue address leads nowhere, so that no service running on this machine answers its
// update check); nothing launched. For tests of parts that read the device but need no running
// application.
class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() {
    platform::Bundle::setMainBundlePath(testing_support::mirrorBundle(
        TAPESTRA_APP_BUNDLE, root_.path() + "/bundles", {{"CatalogueURL", testing_support::unusedLoopbackURL()}}));
  }
  ~DeviceTest() override { platform::Bundle::setMainBundlePath(""); }

  void useDevice(const Device& device) {
    root_.writeProfile({{"HardwareModel", device.model},
                        {"SystemVersion", device.systemVersion},
                        {"ScreenWidth", 320.0},
                        {"ScreenHeight", device.screenHeight},
                        {"ScreenScale", 2.0}});
  }

  testing_support::TemporaryDeviceRoot root_;
};

class TapestraTest : public DeviceTest {
 protected:
  void TearDown() override {
    ui::Application::resetForTesting();
    ui::Analytics::resetForTesting();
  }

  // Prepares the device (profile and the phone's folders) and starts the application.
  void launch(const Device& device = kFourInch) {
    useDevice(device);
    for (const char* folder : {"/var/mobile/Library", "/var/mobile/Documents", "/System/Library/ProceduralWallpaper"})
      platform::fs::createDirectory(root_(folder), true);
    relaunch();
  }
  // Starts the application (again) on the device as it is.
  void relaunch() {
    ui::Application::resetForTesting();
    delegate_ = std::make_shared<QLXAppDelegate>();
    ui::Application::launchForTesting(delegate_);
    clock_.runPending();
  }

  ui::TabBarController& tabs() const { return *delegate_->tabRootViewController(); }
  ui::NavigationController& navigation(std::size_t tab) const {
    return dynamic_cast<ui::NavigationController&>(*tabs().viewControllers().at(tab));
  }
  // The root screen of a tab.
  template <typename Screen>
  Screen& screen(std::size_t tab) const {
    return dynamic_cast<Screen&>(*navigation(tab).viewControllers().front());
  }

  void run(const std::string& command) { ASSERT_TRUE(driver_.run(command)) << command; }
  void tap(double x, double y) { run(platform::format("tap %g %g", x, y)); }
  // Taps the centre of a tab's item in the tab bar.
  void tapTab(std::size_t tab) {
    const ui::Rect frame = tabs().item(tab).convertRectToView(tabs().item(tab).bounds(), nullptr);
    tap(frame.midX(), frame.midY());
  }

  platform::dispatch::ManualClock clock_;
  std::shared_ptr<QLXAppDelegate> delegate_;
  ui::host::ScriptDriver driver_;
};

}  // namespace app_tests
