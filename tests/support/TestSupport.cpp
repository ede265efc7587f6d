#include "TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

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

std::string mirrorBundle(const std::string& bundle, const std::string& folder, const platform::Dictionary& settings) {
  namespace stdfs = std::filesystem;
  const stdfs::path copy = stdfs::path(folder) / stdfs::path(bundle).filename();
  stdfs::create_directories(copy);
  for (const auto& entry : stdfs::directory_iterator(bundle)) {
    if (entry.path().filename() == "Settings.plist") continue;
    stdfs::create_symlink(entry.path(), copy / entry.path().filename());
  }
  const auto stored = platform::Value::fromPlistFile(bundle + "/Settings.plist");
  platform::Dictionary values = stored && stored->dictionary() ? *stored->dictionary() : platform::Dictionary{};
  for (const auto& [key, value] : settings) values.set(key, value);
  EXPECT_TRUE(platform::Value(values).writeToFile((copy / "Settings.plist").string()));
  return copy.string();
}

std::string unusedLoopbackURL() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 9;  // discard: closed on a machine without inetd
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port);
}

void writeFile(const std::string& path, const std::string& contents) {
  platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path), true);
  ASSERT_TRUE(platform::fs::writeFile(path, std::string_view(contents), false)) << path;
}

}  // namespace testing_support
