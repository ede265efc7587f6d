// End to end with the built clock package: Tovarine unpacked into a fresh device root with the
// package password, shown by the home screen with its first preset. The hands of the first
// screenshot show the local time of the run (the hour and minute hands' angles read from the
// pixels), and in a second one three seconds later the second hand has moved on by about 18 degrees.
// The screenshots stay in the build tree (tests/runner/screens/DynamicClock-1.png, -2.png).

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

#include "RunnerFixture.h"
#include "TestSupport.h"
#include "engine/ZipTools/EZZipTools.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace runner_test {
namespace {

namespace fs = std::filesystem;

// Preset 1 on the runner's iPhone 5s: the clock centre 249 points above the bottom of the 568-point
// screen, at scale 2.
constexpr double kScale = 2;
constexpr double kCentreX = 160, kCentreY = 568 - 249;
// Distances from the centre (points) where only the hour and minute hands pass (beyond the hands'
// tails, inside the dial's lettering), where only the minute hand passes (beyond the hour hand's
// tip), and where the second hand runs clear of its counterweight.
constexpr double kHourBand[] = {11, 19};
constexpr double kMinuteBand[] = {35, 42};
constexpr double kSecondBand[] = {20, 45};
constexpr double kStepDegrees = 0.5;

using PixelTest = std::function<bool(std::uint32_t)>;

// The hands are dark blue-grey on a cream dial; the second hand is red.
bool isDark(std::uint32_t p) { return std::max({p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff}) < 110; }
bool isRed(std::uint32_t p) {
  const int r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
  return r > 120 && r - g > 60 && r - b > 60;
}

// The part of the samples along the ray at `degrees` (clockwise from 12) within the band that pass.
double fractionAlong(const platform::Image& image, double degrees, const double (&band)[2], const PixelTest& test) {
  const double a = degrees * M_PI / 180;
  int passed = 0, samples = 0;
  for (double r = band[0]; r <= band[1]; r += 0.25, ++samples) {
    const int x = static_cast<int>(std::lround(kScale * (kCentreX + r * std::sin(a))));
    const int y = static_cast<int>(std::lround(kScale * (kCentreY - r * std::cos(a))));
    passed += test(image.pixel(x, y)) ? 1 : 0;
  }
  return static_cast<double>(passed) / samples;
}

// The directions (degrees clockwise from 12) of the hands found in the band: each run of directions
// whose rays mostly pass `test`, weighted by how much they pass.
std::vector<double> handsIn(const platform::Image& image, const double (&band)[2], const PixelTest& test,
                            double threshold) {
  const int steps = static_cast<int>(360 / kStepDegrees);
  std::vector<double> weight(steps);
  for (int i = 0; i < steps; ++i) {
    const double f = fractionAlong(image, i * kStepDegrees, band, test);
    weight[i] = f >= threshold ? f : 0;
  }
  int start = 0;  // begin the walk in a gap, so that no run is cut at 0 degrees
  while (start < steps && weight[start] > 0) ++start;
  std::vector<double> hands;
  double x = 0, y = 0;
  for (int k = 1; k <= steps; ++k) {
    const int i = (start + k) % steps;
    if (weight[i] > 0) {
      x += weight[i] * std::sin(i * kStepDegrees * M_PI / 180);
      y += weight[i] * std::cos(i * kStepDegrees * M_PI / 180);
    } else if (x != 0 || y != 0) {
      hands.push_back(std::fmod(std::atan2(x, y) * 180 / M_PI + 360, 360));
      x = y = 0;
    }
  }
  return hands;
}

// The smallest turn between two directions, in degrees.
double apart(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360);
  return std::min(d, 360 - d);
}

// The hour and minute hands' directions at a wall-clock instant, in the machine's local time.
struct ClockFace {
  double hour, minute;
};
ClockFace faceAt(std::chrono::system_clock::time_point when) {
  const std::time_t whole = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  ::localtime_r(&whole, &local);
  const double seconds = local.tm_hour % 12 * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                         std::chrono::duration<double>(when - std::chrono::system_clock::from_time_t(whole)).count();
  return {seconds / 43200 * 360, std::fmod(seconds, 3600) / 3600 * 360};
}

TEST_F(RunnerTest, TheClockOnTheHomeScreenShowsTheLocalTimeAndItsSecondHandMoves) {
  const std::string root = prepare("clock");
  const auto settings = platform::Value::fromPlistFile(root + "/Applications/Tapestra.app/Settings.plist");
  ASSERT_TRUE(settings);
  ASSERT_TRUE(EZZipTools::unZipFileToUnzipDirectoryPathPassword(std::string(BUILD_DIR) + "/packages/Tovarine.zip",
                                                                root + "/System/Library/ProceduralWallpaper/",
                                                                (*settings)["PackagePassword"].stringOr()));
  const std::string screens = SCREENS_DIR;
  fs::create_directories(screens);
  const std::string first = screens + "/DynamicClock-1.png", second = screens + "/DynamicClock-2.png";
  fs::remove(first);
  fs::remove(second);
  const std::string script = scratch_ + "/clock.txt";
  testing_support::writeFile(script, "wait 1\nscreenshot " + first + "\nwait 3\nscreenshot " + second + "\n");

  const auto started = std::chrono::system_clock::now();
  Child host = spawn({root + "/System/Library/CoreServices/SpringBoard.app/SpringBoard", "--wallpaper", "DynamicClock",
                      "--preset", "1", "--script", script},
                     outputPath("clock"));
  const auto status = host.wait(30);
  const auto ended = std::chrono::system_clock::now();
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << host.output();
  EXPECT_NE(host.output().find("Showing wallpaper \"DynamicClock\" preset 1"), std::string::npos) << host.output();

  const auto a = platform::Image::fromFile(first);
  const auto b = platform::Image::fromFile(second);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->pixelWidth(), 640);
  ASSERT_EQ(a->pixelHeight(), 1136);

  // The first screenshot fell within the run; the hands move 0.1 (minute) and 1/120 (hour) degrees
  // a second, so the run's middle stands for it.
  const double runSeconds = std::chrono::duration<double>(ended - started).count();
  const ClockFace expected = faceAt(started + (ended - started) / 2);
  const auto minutes = handsIn(*a, kMinuteBand, isDark, 0.5);
  ASSERT_EQ(minutes.size(), 1u) << "one hand reaches beyond the hour hand";
  EXPECT_LT(apart(minutes[0], expected.minute), 2.5 + runSeconds * 0.05)
      << "minute hand at " << minutes[0] << " degrees, " << expected.minute << " expected";
  // The hour hand: of the hands near the centre, the one that is not the minute hand (or the only
  // one, where the two lie together).
  const auto nearCentre = handsIn(*a, kHourBand, isDark, 0.5);
  ASSERT_FALSE(nearCentre.empty());
  double hour = nearCentre[0];
  for (const double hand : nearCentre) {
    if (apart(hand, minutes[0]) > apart(hour, minutes[0])) hour = hand;
  }
  const bool together = apart(expected.hour, expected.minute) < 12;
  EXPECT_LT(apart(hour, expected.hour), together ? 8.0 : 2.5)
      << "hour hand at " << hour << " degrees, " << expected.hour << " expected";

  // The second hand: three seconds on (the script's wait), six degrees a second.
  const auto secondsA = handsIn(*a, kSecondBand, isRed, 0.15);
  const auto secondsB = handsIn(*b, kSecondBand, isRed, 0.15);
  ASSERT_EQ(secondsA.size(), 1u);
  ASSERT_EQ(secondsB.size(), 1u);
  const double moved = std::fmod(secondsB[0] - secondsA[0] + 360, 360);
  EXPECT_GT(moved, 12.0) << "from " << secondsA[0] << " to " << secondsB[0];
  EXPECT_LT(moved, 30.0) << "from " << secondsA[0] << " to " << secondsB[0];
  // Nothing else moved: the minute hand kept its place within half a degree.
  const auto minutesB = handsIn(*b, kMinuteBand, isDark, 0.5);
  ASSERT_EQ(minutesB.size(), 1u);
  EXPECT_LT(apart(minutesB[0], minutes[0]), 0.75);
}

}  // namespace
}  // namespace runner_test
