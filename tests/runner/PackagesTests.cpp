// End to end with the built wallpaper packages: each unpacked into a fresh device root with the
// package password, as the installer unpacks it, and shown by the home screen with a preset; two
// screenshots taken half a second apart differ where the particles are, and the wallpaper's
// pictures stand. The camera wallpaper shows what the default profile's cameras see, reads the
// code on the desk and swaps to the front camera on a shake.
// The screenshots stay in the build tree (tests/runner/screens/) to be looked at.

#include <sys/wait.h>

#include <filesystem>

#include "RunnerFixture.h"
#include "TestSupport.h"
#include "engine/ZipTools/EZZipTools.h"
#include "platform/foundation/Json.h"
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

std::string packageOf(const std::string& bundle) { return std::string(BUILD_DIR) + "/packages/" + bundle + ".zip"; }

// Unpacks the built package into the root's wallpaper folder with the application's password.
void installPackage(const std::string& root, const std::string& bundle) {
  const auto settings = platform::Value::fromPlistFile(root + "/Applications/Tapestra.app/Settings.plist");
  ASSERT_TRUE(settings);
  const std::string folder = root + "/System/Library/ProceduralWallpaper/";
  ASSERT_TRUE(EZZipTools::unZipFileToUnzipDirectoryPathPassword(packageOf(bundle), folder,
                                                                (*settings)["PackagePassword"].stringOr()))
      << bundle;
  ASSERT_TRUE(fs::is_regular_file(folder + bundle + ".bundle/" + bundle));
}

// A colour's channels.
int red(std::uint32_t argb) { return static_cast<int>(argb >> 16 & 0xff); }
int green(std::uint32_t argb) { return static_cast<int>(argb >> 8 & 0xff); }
int blue(std::uint32_t argb) { return static_cast<int>(argb & 0xff); }

TEST_F(RunnerTest, ThePackagedWallpapersShowTheirParticlesOnTheHomeScreen) {
  for (const Shown& shown : kPackages) {
    if (!fs::exists(packageOf(shown.bundle))) {
      GTEST_SKIP() << packageOf(shown.bundle) << " is not built: the wallpaper packages come with the plug-ins";
    }
  }
  const std::string root = prepare("packages");
  for (const Shown& shown : kPackages) ASSERT_NO_FATAL_FAILURE(installPackage(root, shown.bundle));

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
    // The whole wallpaper (the strip is hidden until asked for): the particles move between the
    // two, its pictures stand.
    int changed = 0;
    for (int y = 0; y < 1136; ++y) {
      for (int x = 0; x < 640; ++x) changed += channelDifference(a->pixel(x, y), b->pixel(x, y)) > 24 ? 1 : 0;
    }
    const int area = 640 * 1136;
    EXPECT_GT(changed, area / 500) << "fewer than 0.2% of the wallpaper's pixels changed";
    EXPECT_LT(changed, area / 2) << "more than half of the wallpaper changed: more than particles moved";
  }
}

TEST_F(RunnerTest, TheCameraWallpaperShowsTheProfilesCamerasAndReadsTheirCode) {
  if (!fs::exists(packageOf("Ostrelid"))) GTEST_SKIP() << packageOf("Ostrelid") << " is not built";
  const std::string root = prepare("camera");
  ASSERT_NO_FATAL_FAILURE(installPackage(root, "Ostrelid"));
  const auto profile = platform::Value::fromPlistFile(root + "/device.plist");
  ASSERT_TRUE(profile);
  EXPECT_EQ((*profile)["Cameras"]["Back"].stringOr(), "/Developer/Camera/back");
  EXPECT_TRUE(fs::is_regular_file(root + "/Developer/Camera/back/frame01.jpg"));

  // Two devices: the first reads codes with the back camera (preset 1), the second shows the front
  // camera without reading codes (preset 4) and is shaken over to the back one.
  const std::string screens = SCREENS_DIR;
  fs::create_directories(screens);
  const struct {
    const char* name;
    int preset;
    std::string script;
  } runs[] = {
      {"Ostrelid-code", 1,
       "wait 2\nscreenshot " + screens + "/Ostrelid-code.png\ndump " + scratch_ + "/Ostrelid-code.json\n"},
      {"Ostrelid-front", 4,
       "wait 2\nscreenshot " + screens + "/Ostrelid-front.png\nshake\nwait 1\nscreenshot " + screens +
           "/Ostrelid-shaken.png\ndump " + scratch_ + "/Ostrelid-shaken.json\n"},
  };
  std::vector<Child> hosts;
  for (const auto& run : runs) {
    const std::string copy = root + "-" + run.name;
    fs::copy(root, copy, fs::copy_options::recursive);
    const std::string script = scratch_ + "/" + run.name + ".txt";
    testing_support::writeFile(script, run.script);
    hosts.push_back(spawn({copy + "/System/Library/CoreServices/SpringBoard.app/SpringBoard", "--wallpaper", "Ostrelid",
                           "--preset", std::to_string(run.preset), "--script", script},
                          outputPath(run.name), {}, true));
  }
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    const auto status = hosts[i].wait(30);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << hosts[i].output();
  }

  // The back camera: the desk (warm wood at the left edge) and the alert of the code on the card.
  const auto code = platform::Image::fromFile(screens + "/Ostrelid-code.png");
  ASSERT_TRUE(code);
  ASSERT_EQ(code->pixelWidth(), 640);
  const std::uint32_t wood = code->pixel(12, 120);
  EXPECT_TRUE(red(wood) > green(wood) && green(wood) > blue(wood)) << std::hex << wood;
  const auto dump = platform::fromJson(readText(scratch_ + "/Ostrelid-code.json"));
  ASSERT_TRUE(dump) << readText(scratch_ + "/Ostrelid-code.json");
  EXPECT_EQ((*dump)["alert"]["title"].stringOr(), "Barcode");
  EXPECT_EQ((*dump)["alert"]["message"].stringOr(), "Get an URL link: https://www.example.com/ostrelid");

  // The front camera: the room's window (blue sky at the top left); after the shake, the desk and
  // no alert, as the preset reads no codes.
  const auto front = platform::Image::fromFile(screens + "/Ostrelid-front.png");
  const auto shaken = platform::Image::fromFile(screens + "/Ostrelid-shaken.png");
  ASSERT_TRUE(front && shaken);
  const std::uint32_t sky = front->pixel(120, 220);
  EXPECT_TRUE(blue(sky) > red(sky) + 40) << std::hex << sky;
  const std::uint32_t desk = shaken->pixel(12, 120);
  EXPECT_TRUE(red(desk) > green(desk) && green(desk) > blue(desk)) << std::hex << desk;
  const auto after = platform::fromJson(readText(scratch_ + "/Ostrelid-shaken.json"));
  ASSERT_TRUE(after);
  EXPECT_TRUE((*after)["alert"].isNull());
}

}  // namespace
}  // namespace runner_test
