/*
 * Checks how DevicePath maps device paths onto a host folder (the root) and back, and how that
 * root is chosen. Each case starts from the fixture's reset state, so the precedence can be tested
 * piece by piece. A root given to setRoot beats the TAPESTRA_DEVICE_ROOT variable. The variable
 * beats a marker file (.device-root or device.plist) in the nearest ancestor of the main bundle.
 * With none of these, the root is device-root in the working directory. Once found, the root is
 * kept until resetRoot, so cases that change the inputs reset before reading root() again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"

namespace {

using platform::DevicePath;

// The tests set this variable to steer root(), so it has to be the name DevicePath reads.
constexpr const char* kRootVariable = "TAPESTRA_DEVICE_ROOT";
// Absolute and without a trailing slash, the form setRoot normalizes to, so expected paths can be
// built by plain concatenation.
const std::string kRoot = "/srv/tapestra-device";

// Gives each case a clean start: no root chosen, no root in the environment, the default main
// bundle; restores all of it afterwards.
class DevicePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A value is saved only if the variable exists; otherwise savedVariable_ stays empty, which
    // TearDown reads as "unset it again".
    if (const char* value = std::getenv(kRootVariable)) savedVariable_ = value;
    unsetenv(kRootVariable);
    // The chosen root outlives a case; without this reset a root cached by an earlier case would
    // leak into this one.
    DevicePath::resetRoot();
  }

  void TearDown() override {
    if (savedVariable_) setenv(kRootVariable, savedVariable_->c_str(), 1);
    else unsetenv(kRootVariable);
    platform::Bundle::setMainBundlePath("");
    // Reset again so later code works out a root from the restored environment and bundle, not the
    // one this case cached.
    DevicePath::resetRoot();
    // scratch_ is set only if the case called scratch(), so cases that wrote no files remove
    // nothing.
    if (!scratch_.empty()) platform::fs::removeItem(scratch_);
  }

  // A fresh temporary folder for the case.
  const std::string& scratch() {
    // Made on the first call and reused, so every call within one case names the same folder.
    if (scratch_.empty()) scratch_ = platform::fs::makeTemporaryDirectory("device-path");
    return scratch_;
  }

 private:
  std::optional<std::string> savedVariable_;
  std::string scratch_;
};

// An absolute device path gets the root in front, with repeated slashes collapsed but a trailing
// one kept, and "/" alone becomes the root itself. Relative and empty paths pass unchanged. A path
// already at or under the root is left as it is, so resolving twice is harmless. The root must
// match whole folders: "/srv/tapestra-device-other/x" only shares text with the root, so it is
// prefixed like any other path.
TEST_F(DevicePathTest, ResolvesDevicePathsUnderTheRoot) {
  DevicePath::setRoot(kRoot);
  const struct {
    std::string devicePath;
    std::string expected;
  } cases[] = {
      {"/", kRoot},
      {"//", kRoot},
      {"/var/mobile/Documents", kRoot + "/var/mobile/Documents"},
      {"/var//mobile///Documents/", kRoot + "/var/mobile/Documents/"},
      {"/System/Library/ProceduralWallpaper/", kRoot + "/System/Library/ProceduralWallpaper/"},
      {"relative/path", "relative/path"},
      {"", ""},
      {kRoot, kRoot},
      {kRoot + "/var/mobile", kRoot + "/var/mobile"},
      {kRoot + "/var/", kRoot + "/var/"},
      // Shares the root's text but not its folder: an ordinary device path.
      {kRoot + "-other/x", kRoot + kRoot + "-other/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(DevicePath::resolve(c.devicePath), c.expected) << c.devicePath;
}

// toDevice strips the root and collapses slashes, so both kRoot and kRoot + "/" give "/". Paths
// outside the root, including the one that merely shares the root's text, come back unchanged, and
// isUnderRoot reports false for them.
TEST_F(DevicePathTest, MapsHostPathsBackToTheDevice) {
  DevicePath::setRoot(kRoot);
  const struct {
    std::string hostPath;
    std::string devicePath;
    bool underRoot;
  } cases[] = {
      {kRoot + "/var/mobile/Documents", "/var/mobile/Documents", true},
      {kRoot + "//var//mobile/", "/var/mobile/", true},
      {kRoot, "/", true},
      {kRoot + "/", "/", true},
      {kRoot + "-other/x", kRoot + "-other/x", false},
      {"/elsewhere/file", "/elsewhere/file", false},
      {"relative", "relative", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DevicePath::toDevice(c.hostPath), c.devicePath) << c.hostPath;
    EXPECT_EQ(DevicePath::isUnderRoot(c.hostPath), c.underRoot) << c.hostPath;
  }
  // A round trip through resolve and then toDevice must give back the device path.
  EXPECT_EQ(DevicePath::toDevice(DevicePath::resolve("/var/mobile/Library")), "/var/mobile/Library");
}

// setRoot collapses doubled slashes, drops a trailing one, and completes a relative root from the
// current directory, e.g. "some/relative//root/" becomes cwd + "/some/relative/root".
TEST_F(DevicePathTest, SetRootIsAbsoluteWithoutTrailingSlash) {
  DevicePath::setRoot(kRoot + "//");
  EXPECT_EQ(DevicePath::root(), kRoot);
  DevicePath::setRoot("some/relative//root/");
  EXPECT_EQ(DevicePath::root(), std::filesystem::current_path().string() + "/some/relative/root");
}

// The variable's value gets the same trailing-slash trimming. resetRoot drops only the explicit
// root, so the variable applies again afterwards.
TEST_F(DevicePathTest, SetRootWinsOverTheEnvironment) {
  setenv(kRootVariable, "/from/environment/", 1);
  EXPECT_EQ(DevicePath::root(), "/from/environment");
  DevicePath::setRoot(kRoot);
  EXPECT_EQ(DevicePath::root(), kRoot);
  DevicePath::resetRoot();
  EXPECT_EQ(DevicePath::root(), "/from/environment");
}

// Without the variable, this marker would make scratch() the root.
TEST_F(DevicePathTest, EnvironmentWinsOverAMarkerAboveTheMainBundle) {
  testing_support::writeFile(scratch() + "/.device-root", "");
  platform::Bundle::setMainBundlePath(scratch() + "/Applications/Tapestra.app");
  setenv(kRootVariable, "/from/environment", 1);
  EXPECT_EQ(DevicePath::root(), "/from/environment");
}

// Either marker name counts. When markers sit at two levels, the nearer ancestor wins: case three
// resolves to outer/inner, not outer.
TEST_F(DevicePathTest, FindsTheNearestMarkedAncestorOfTheMainBundle) {
  const struct {
    std::string markers[2];
    std::string bundle;
    std::string expectedRoot;
  } cases[] = {
      {{"outer/.device-root", ""}, "outer/Applications/Tapestra.app", "outer"},
      {{"outer/device.plist", ""}, "outer/Applications/Tapestra.app", "outer"},
      {{"outer/.device-root", "outer/inner/device.plist"}, "outer/inner/Tapestra.app", "outer/inner"},
      // Only ancestors are searched: a marker inside the bundle folder itself does not count.
      {{"outer/.device-root", "outer/Tapestra.app/.device-root"}, "outer/Tapestra.app", "outer"},
  };
  int index = 0;
  for (const auto& c : cases) {
    // Each case gets its own folder, so markers left by earlier cases are never ancestors of a
    // later case's bundle.
    const std::string base = scratch() + "/case" + std::to_string(index++) + "/";
    for (const auto& marker : c.markers)
      if (!marker.empty()) testing_support::writeFile(base + marker, "");
    platform::Bundle::setMainBundlePath(base + c.bundle);
    // Needed on every pass, since root() keeps the first root it found.
    DevicePath::resetRoot();
    EXPECT_EQ(DevicePath::root(), base + c.expectedRoot) << c.bundle;
  }
}

// With no setRoot, no variable and no marker found above the bundle, the last resort is
// device-root under the current working directory.
TEST_F(DevicePathTest, FallsBackToDeviceRootInTheWorkingDirectory) {
  platform::Bundle::setMainBundlePath(scratch() + "/Unmarked/Tapestra.app");
  EXPECT_EQ(DevicePath::root(), std::filesystem::current_path().string() + "/device-root");
}

// The first root() is found while no marker exists. The marker written afterwards is ignored until
// resetRoot, and then scratch(), the marked parent of Applications, becomes the root.
TEST_F(DevicePathTest, KeepsTheRootFoundUntilReset) {
  platform::Bundle::setMainBundlePath(scratch() + "/Applications/Tapestra.app");
  const std::string first = DevicePath::root();
  testing_support::writeFile(scratch() + "/.device-root", "");
  EXPECT_EQ(DevicePath::root(), first);
  DevicePath::resetRoot();
  EXPECT_EQ(DevicePath::root(), scratch());
}

}  // namespace
