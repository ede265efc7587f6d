#pragma once
// The application launched headless on the manual clock against a catalogue service of its own:
// the built Tapestra.app is mirrored into a bundle whose Settings.plist points "CatalogueURL" at
// the service, and the service's notice file is the test's to write.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestServers.h"
#include "TestSupport.h"
#include "app/QLXAppDelegate.h"
#include "engine/Engine/WYNetWorkStatus.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/facilities/Analytics.h"

namespace update_tests {

inline constexpr const char* kAdvertising = "1E2DFA89-496A-47FD-9941-DF1FC4E6484A";
inline constexpr const char* kVendor = "B5A0F9C2-6E1D-4C55-8F0B-3D2A7C9E1F40";
inline constexpr double kWallStart = 1401624000.0;  // the manual clock's first wall time

class UpdateTest : public ::testing::Test {
 protected:
  UpdateTest() {
    useCatalogue(service_.baseURL());
    useProfile({});
    for (const char* folder : {"/var/mobile/Library", "/var/mobile/Documents", "/System/Library/ProceduralWallpaper"})
      platform::fs::createDirectory(root_(folder), true);
  }
  ~UpdateTest() override {
    closeAlerts();
    ui::Application::resetForTesting();
    ui::Analytics::resetForTesting();
    platform::Bundle::setMainBundlePath("");
    WYNetWorkStatus::releaseNetWorkStatusSingleton();
    platform::fs::removeItem(folder_);
  }

  // The main bundle asks the catalogue at this address.
  void useCatalogue(const std::string& url) {
    const std::string folder = folder_ + "/" + std::to_string(bundles_++);
    platform::Bundle::setMainBundlePath(testing_support::mirrorBundle(TAPESTRA_APP_BUNDLE, folder, {{"CatalogueURL", url}}));
  }
  // A 4-inch phone on iOS 7.1 on Wi-Fi with both identifiers, with the given entries changed
  // (a Null value removes an entry).
  void useProfile(const platform::Dictionary& changes) {
    platform::Dictionary profile{{"HardwareModel", "iPhone6,1"}, {"SystemName", "iPhone OS"},
                                 {"SystemVersion", "7.1"},       {"ScreenWidth", 320.0},
                                 {"ScreenHeight", 568.0},        {"ScreenScale", 2.0},
                                 {"VendorIdentifier", kVendor},   {"AdvertisingIdentifier", kAdvertising},
                                 {"NetworkStatus", "wifi"}};
    for (const auto& [key, value] : changes) {
      if (value.isNull())
        profile.remove(key);
      else
        profile.set(key, value);
    }
    root_.writeProfile(profile);
    WYNetWorkStatus::releaseNetWorkStatusSingleton();
  }
  void writeNotice(const std::string& json) { testing_support::writeFile(root_.path() + "/catalogue/notice.json", json); }

  // Starts the application (again) and runs the main loop until the update check's answer has
  // been handled; the lines logged after the request line are in `answerLines_`.
  void launch() {
    closeAlerts();
    testing_support::ConsoleCapture console;
    ui::Application::resetForTesting();
    delegate_ = std::make_shared<QLXAppDelegate>();
    ui::Application::launchForTesting(delegate_);
    const bool answered = platform::dispatch::RunLoop::main().runUntil(
        [&] { return !linesAfterRequest(console.lines()).empty(); }, 20);
    EXPECT_TRUE(answered) << "no answer to the update check";
    lines_ = console.lines();
    answerLines_ = linesAfterRequest(lines_);
  }
  static std::vector<std::string> linesAfterRequest(const std::vector<std::string>& lines) {
    std::vector<std::string> after;
    bool requested = false;
    for (const auto& line : lines) {
      if (requested) after.push_back(line);
      if (line.rfind("urlStr: ", 0) == 0) requested = true;
    }
    return after;
  }

  static std::shared_ptr<ui::AlertView> notice() { return ui::AlertView::visibleAlert(); }
  static std::vector<std::string> buttons(const ui::AlertView& alert) {
    std::vector<std::string> titles;
    for (int i = 0; i < alert.numberOfButtons(); ++i) titles.push_back(alert.buttonTitleAtIndex(i).value_or("?"));
    return titles;
  }
  static void closeAlerts() {
    while (auto alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
  }
  static platform::Value lastUpdate() { return platform::UserDefaults::standard().objectForKey("lastupdate"); }

  testing_support::TemporaryDeviceRoot root_;
  platform::dispatch::ManualClock clock_{kWallStart};
  catalogue::CatalogueService service_{catalogue::Options{root_.path(), "", 0}};
  const bool serving_ = service_.startInBackground() > 0;
  const std::string folder_ = platform::fs::makeTemporaryDirectory("update-bundles");
  int bundles_ = 0;
  std::shared_ptr<QLXAppDelegate> delegate_;
  std::vector<std::string> lines_;        // all lines of the last launch
  std::vector<std::string> answerLines_;  // those after the request line
};

}  // namespace update_tests
