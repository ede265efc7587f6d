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

  const std::string screens = SCREENS_DIR;
  fs::create_directories(screens);
  for (const Shown& shown : kPackages) {
    SCOPED_TRACE(shown.identifier);
    const std::string first = screens + "/" + shown.identifier + "-1.png";
    const std::string second = screens + "/" + shown.identifier + "-2.png";
    testing_support::writeFile(scratch_ + "/shots.txt",
                               "wait 2\nscreenshot " + first + "\nwait 0.5\nscreenshot " + second + "\n");
    Child host = spawn({root + "/System/Library/CoreServices/SpringBoard.app/SpringBoard", "--wallpaper",
                        shown.identifier, "--preset", std::to_string(shown.preset), "--script", scratch_ + "/shots.txt"},
                       outputPath(shown.identifier), {}, true);
    const auto status = host.wait(30);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << host.output();
    EXPECT_NE(host.output().find("Showing wallpaper \"" + std::string(shown.identifier) + "\" preset " +
                                 std::to_string(shown.preset)),
              std::string::npos)
        << host.output();

    const auto a = platform::Image::fromFile(first);
    const auto b = platform::Image::fromFile(second);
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
