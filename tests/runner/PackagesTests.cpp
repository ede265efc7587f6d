// End to end with the built wallpaper packages: each unpacked into a fresh device root with the
// package password, as the installer unpacks it, and shown by the home screen with a preset; two
// screenshots taken half a second apart differ where the particles are, and the wallpaper's
// pictures stand.
// The screenshots stay in the build tree (tests/runner/screens/) to be looked at.

#include <sys/wait.h>

#include <filesystem>

#include "RunnerFixture.h"
#include "TestSupport.h"
#include "engine/ZipTools/EZZipTools.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace runner_test {
namespace {

namespace fs = std::filesystem;

struct Shown {
  const char* bundle;
  const char* identifier;
  int preset;
};
constexpr Shown kPackages[] = {{"Halvenor", "Halvenor", 2}, {"Murdelle", "Murdelle", 3}, {"Brenquil", "Brenquil", 4}};

int channelDifference(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (int shift : {0, 8, 16}) {
    largest = std::max(largest, std::abs(static_cast<int>(a >> shift & 0xff) - static_cast<int>(b >> shift & 0xff)));
  }
  return largest;
}

TEST_F(RunnerTest, ThePackagedWallpapersShowTheirParticlesOnTheHomeScreen) {
  for (const Shown& shown : kPackages) {
    const std::string package = std::string(BUILD_DIR) + "/packages/" + shown.bundle + ".zip";
    if (!fs::exists(package)) GTEST_SKIP() << package << " is not built: the wallpaper packages come with the plug-ins";
  }
  const std::string root = prepare("packages");
  const auto settings = platform::Value::fromPlistFile(root + "/Applications/Tapestra.app/Settings.plist");
  ASSERT_TRUE(settings);
  const std::string password = (*settings)["PackagePassword"].stringOr();
  const std::string folder = root + "/System/Library/ProceduralWallpaper/";
  for (const Shown& shown : kPackages) {
    ASSERT_TRUE(EZZipTools::unZipFileToUnzipDirectoryPathPassword(
        std::string(BUILD_DIR) + "/packages/" + shown.bundle + ".zip", folder, password))
        << shown.bundle;
    ASSERT_TRUE(fs::is_regular_file(folder + shown.bundle + ".bundle/" + shown.bundle));
  }

  // The home screen shows one wallpaper at a time per device: the three run side by side, each on a
  // copy of the device root.
  const std::string screens = SCREENS_DIR;
  fs::create_directories(screens);
  std::vector<Child> hosts;
  for (const Shown& shown : kPackages) {
    const std::string copy = root + "-" + shown.identifier;
    fs::copy(root, copy, fs::copy_options::recursive);
    const std::string script = scratch_ + "/" + shown.identifier + ".txt";
    const std::string stem = screens + "/" + shown.identifier;
    testing_support::writeFile(script, "wait 2\nscreenshot " + stem + "-1.png\nwait 0.5\nscreenshot " + stem + "-2.png\n");
    hosts.push_back(spawn({copy + "/System/Library/CoreServices/SpringBoard.app/SpringBoard", "--wallpaper",
                           shown.identifier, "--preset", std::to_string(shown.preset), "--script", script},
                          outputPath(shown.identifier), {}, true));
  }
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    const Shown& shown = kPackages[i];
    SCOPED_TRACE(shown.identifier);
    const auto status = hosts[i].wait(30);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << hosts[i].output();
    EXPECT_NE(hosts[i].output().find("Showing wallpaper \"" + std::string(shown.identifier) + "\" preset " +
                                     std::to_string(shown.preset)),
              std::string::npos)
        << hosts[i].output();

    const auto a = platform::Image::fromFile(screens + "/" + shown.identifier + "-1.png");
    const auto b = platform::Image::fromFile(screens + "/" + shown.identifier + "-2.png");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->pixelWidth(), 640);
    ASSERT_EQ(a->pixelHeight(), 1136);
    // The wallpaper above the strip: the particles move between the two, its pictures stand.
    const int stripTop = 1136 - 2 * 104;
    int changed = 0;
    for (int y = 0; y < stripTop; ++y) {
      for (int x = 0; x < 640; ++x) changed += channelDifference(a->pixel(x, y), b->pixel(x, y)) > 24 ? 1 : 0;
    }
    const int area = 640 * stripTop;
    EXPECT_GT(changed, area / 500) << "fewer than 0.2% of the wallpaper's pixels changed";
    EXPECT_LT(changed, area / 2) << "more than half of the wallpaper changed: more than particles moved";
  }
}

}  // namespace
}  // namespace runner_test
