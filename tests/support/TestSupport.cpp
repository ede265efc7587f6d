#include "TestSupport.h"

#include <gtest/gtest.h>

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"

namespace testing_support {

TemporaryDeviceRoot::TemporaryDeviceRoot() : root_(platform::fs::makeTemporaryDirectory("device-root")) {
  platform::DevicePath::setRoot(root_);
  platform::DeviceProfile::reload();
  platform::UserDefaults::resetStandard();
}

TemporaryDeviceRoot::~TemporaryDeviceRoot() {
  platform::UserDefaults::resetStandard();
  platform::fs::removeItem(root_);
  platform::DevicePath::resetRoot();
  platform::DeviceProfile::reload();
}

std::string TemporaryDeviceRoot::operator()(const std::string& devicePath) const {
  return platform::DevicePath::resolve(devicePath);
}

void TemporaryDeviceRoot::writeProfile(const platform::Dictionary& profile) const {
  ASSERT_TRUE(platform::Value(profile).writeToFile(root_ + "/device.plist"));
  platform::DeviceProfile::reload();
}

ConsoleCapture::ConsoleCapture() {
  previous_ = platform::setLogSink([this](std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(text);
  });
}

ConsoleCapture::~ConsoleCapture() { platform::setLogSink(previous_); }

std::vector<std::string> ConsoleCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool ConsoleCapture::contains(const std::string& fragment) const {
  std::lock_guard lock(mutex_);
  for (const auto& line : lines_)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

void writeFile(const std::string& path, const std::string& contents) {
  platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path), true);
  ASSERT_TRUE(platform::fs::writeFile(path, std::string_view(contents), false)) << path;
}

}  // namespace testing_support
