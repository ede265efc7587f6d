// A Classic set through the real processes: the runner prepares a 4-inch iPhone (its stock bokeh
// wallpaper included) and starts the home screen, which shows the first stock wallpaper, and the
// application by a script, which opens the first Classic row, applies it and answers "Respring".
// The home screen, ended by respring and started again by the runner, then shows the set's first
// background with the set's particles drifting over it where the stock picture was.
//
// The screenshots stay in the build tree (tests/runner/screens/classic-*.png) to be looked at.

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "RunnerFixture.h"
#include "TestSupport.h"
#include "engine/Engine/ScrambledAsset.h"
#include "platform/foundation/FileManager.h"
#include "platform/graphics/Image.h"
#include "shared/tables/ClassicImageTables.h"

namespace runner_test {
namespace {

namespace fs = std::filesystem;

constexpr int kAboveStrip = 900;  // pixel rows compared: above where the wallpaper strip comes up

constexpr double kStartSeconds = 15;  // generous: the machine may be busy

int exitCode(const std::optional<int>& status) { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }

bool contains(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

std::size_t occurrences(const std::string& text, const std::string& fragment) {
  std::size_t count = 0;
  for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
  return count;
}

int channelDistance(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xff) - static_cast<int>(b >> shift & 0xff)));
  return most;
}

// The share of the screen above the strip that shows the picture (within a small distance), and the
// share made brighter than it (particles add light).
struct Likeness {
  double same = 0, brighter = 0;
};

Likeness likeness(const platform::Image& screen, const platform::Image& picture) {
  int same = 0, brighter = 0, all = 0;
  for (int y = 0; y < kAboveStrip; y += 3) {
    for (int x = 0; x < 640; x += 3) {
      const std::uint32_t shown = screen.pixel(x, y), expected = picture.pixel(x, y);
      ++all;
      if (channelDistance(shown, expected) <= 6) ++same;
      const auto luminance = [](std::uint32_t p) { return (p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff); };
      if (luminance(shown) > luminance(expected) + 30) ++brighter;
    }
  }
  return {static_cast<double>(same) / all, static_cast<double>(brighter) / all};
}

TEST_F(RunnerTest, AClassicSetAppliedAndResprungShowsOnTheHomeScreen) {
  const std::string root = prepare("classic");
  const std::string folder = root + ClassicImageTables::kStockBundleFolder;
  const std::string screens = SCREENS_DIR;
  fs::create_directories(screens);
  const auto stockBackground = platform::Image::fromFile(folder + "/Blue_1k_v2.png");
  ASSERT_TRUE(stockBackground);
  const auto stockParticle = platform::fs::readFile(folder + "/bokeh.png");

  // The Classic tab is the middle item of the tab bar; the first row lies between 70 and 250
  // points; the bar's right button at 270-320 x 20-65. The apply writes each picture to the disk
  // (fsync) before the next: on a busy machine it takes over 5 s, so the script waits 8.
  const std::string script = scratch_ + "/classic.txt";
  testing_support::writeFile(script, "wait 1\n"
                                     "tap 160 543\n"
                                     "wait 0.5\n"
                                     "tap 160 160\n"
                                     "wait 0.8\n"
                                     "screenshot " + screens + "/classic-apply.png\n"
                                     "tap 295 42\n"
                                     "wait 0.05\n"
                                     "dump " + scratch_ + "/writing.json\n"
                                     "wait 8\n"
                                     "screenshot " + screens + "/classic-applied.png\n"
                                     "dump " + scratch_ + "/applied.json\n"
                                     "alert-tap Respring\n"
                                     "wait 8\n");
  const std::string homeShot = root + "/var/mobile/Media/Screenshots/SpringBoard.png";
  const std::string homeLog = root + "/var/log/SpringBoard.log";
  const auto shownStock = [&] { return occurrences(readText(homeLog), "Showing stock wallpaper 1 (" + folder + "/Blue_1k_v2.png)"); };
  // A screenshot of the home screen written after `since`, copied to the screens folder.
  const auto takeHomeShot = [&](fs::file_time_type since, const std::string& name) -> std::shared_ptr<platform::Image> {
    std::error_code error;
    if (!waitUntil([&] { return fs::exists(homeShot, error) && fs::last_write_time(homeShot, error) > since; }, 10)) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // written whole (it is renamed into place)
    fs::copy_file(homeShot, screens + "/" + name, fs::copy_options::overwrite_existing, error);
    return platform::Image::fromFile(screens + "/" + name);
  };

  Child runner = spawn({RUN_DEVICE, "--no-prepare", "--root", root, "--script", script}, outputPath("classic"));
  const auto first = waitForHost(root, kStartSeconds);
  ASSERT_TRUE(first) << runner.output();
  ASSERT_TRUE(waitUntil([&] { return shownStock() == 1; }, kStartSeconds)) << readText(homeLog);
  const auto started = fs::file_time_type::clock::now();
  const auto before = takeHomeShot(started, "classic-home-before.png");
  ASSERT_TRUE(before);

  // The application's respring ends the home screen; the runner starts it again.
  const auto second = waitForHost(root, 30, first->pid);
  ASSERT_TRUE(second) << runner.output();
  ASSERT_TRUE(waitUntil([&] { return shownStock() == 2; }, kStartSeconds)) << readText(homeLog);
  const auto restarted = fs::file_time_type::clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a few frames of drifting
  const auto after = takeHomeShot(restarted, "classic-home-after.png");
  ASSERT_TRUE(after);
  EXPECT_EQ(exitCode(runner.wait(30)), 0) << runner.output();

  // What the application did: the HUD while writing, then "Successfully Applyed"; the set's first
  // background over the stock one, its particle over bokeh.png.
  EXPECT_TRUE(contains(readText(scratch_ + "/writing.json"), "\"spinning\"")) << readText(scratch_ + "/writing.json");
  EXPECT_TRUE(contains(readText(scratch_ + "/applied.json"), "Successfully Applyed"));
  const std::string app = root + "/Applications/Tapestra.app";
  const auto settings = platform::Value::fromPlistFile(app + "/Settings.plist");
  ASSERT_TRUE(settings);
  const auto set = ScrambledAsset::imageFromFile(app + "/b131.jpg", (*settings)["AssetKey"].stringOr());
  ASSERT_TRUE(set);
  EXPECT_EQ(platform::fs::readFile(folder + "/bokeh.png"), platform::fs::readFile(app + "/96.png"));
  EXPECT_NE(platform::fs::readFile(folder + "/bokeh.png"), stockParticle);

  // Before: the stock picture with particles over it; after: the set's picture with its particles.
  const Likeness stockBefore = likeness(*before, *stockBackground), setBefore = likeness(*before, *set);
  const Likeness stockAfter = likeness(*after, *stockBackground), setAfter = likeness(*after, *set);
  EXPECT_GT(stockBefore.same, 0.5);
  EXPECT_GT(stockBefore.brighter, 0.02);
  EXPECT_LT(setBefore.same, 0.05);
  EXPECT_GT(setAfter.same, 0.5);
  EXPECT_GT(setAfter.brighter, 0.02);
  EXPECT_LT(stockAfter.same, 0.05);
}

}  // namespace
}  // namespace runner_test
