// End to end with the built clock package: Tovarine unpacked into a fresh device root with the
// package password, shown by the home screen with its first preset, on a clock of the home
// screen's own (--start-time: a fixed instant that moves only with the script's waits) in a zone
// of half hours east of GMT (TZ). The hands of the first screenshot show that instant's local time
// (the hour, minute and second hands' angles read from the pixels); in a second one three seconds
// later the second hand has moved on by 18 degrees and the others have stayed. The instant is one
// where no hand covers another: a reading where they lie together is not one hand's.
// The screenshots stay in the build tree (tests/runner/screens/DynamicClock-1.png, -2.png).

#include <sys/wait.h>

#include <cmath>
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

// The hands' directions at a local time of day, in seconds.
struct ClockFace {
  double hour, minute, second;
};
ClockFace faceAt(double localSeconds) {
  const double seconds = std::fmod(localSeconds, 43200);
  return {seconds / 43200 * 360, std::fmod(seconds, 3600) / 3600 * 360, std::fmod(seconds, 60) / 60 * 360};
}

// 2014-06-01 04:38:30 UTC, which is 10:08:30 in a zone 5 h 30 min east of GMT: the hands lie far
// apart (hour 304, minute 51, second 180 degrees and on to 204).
constexpr double kStartTime = 1401597510;
constexpr const char* kZone = "TZ=IST-5:30";  // POSIX: the local time is GMT + 5:30
constexpr double kZoneSeconds = 5.5 * 3600;
// How far a reading may lie from the hand's place: the band's centre of the hand's pixels.
constexpr double kReadingDegrees = 1.5;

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

  Child host = spawn({root + "/System/Library/CoreServices/SpringBoard.app/SpringBoard", "--wallpaper", "DynamicClock",
                      "--preset", "1", "--script", script, "--start-time", std::to_string(kStartTime)},
                     outputPath("clock"), {kZone});
  const auto status = host.wait(30);
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << host.output();
  EXPECT_NE(host.output().find("Showing wallpaper \"DynamicClock\" preset 1"), std::string::npos) << host.output();

  const auto a = platform::Image::fromFile(first);
  const auto b = platform::Image::fromFile(second);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->pixelWidth(), 640);
  ASSERT_EQ(a->pixelHeight(), 1136);

  // The first screenshot: one second after the start, local time.
  const ClockFace expected = faceAt(kStartTime + kZoneSeconds + 1);
  const auto minutes = handsIn(*a, kMinuteBand, isDark, 0.5);
  ASSERT_EQ(minutes.size(), 1u) << "one hand reaches beyond the hour hand";
  EXPECT_LT(apart(minutes[0], expected.minute), kReadingDegrees)
      << "minute hand at " << minutes[0] << " degrees, " << expected.minute << " expected";
  // The hour hand: of the hands near the centre, the one that is not the minute hand.
  const auto nearCentre = handsIn(*a, kHourBand, isDark, 0.5);
  ASSERT_EQ(nearCentre.size(), 2u) << "the hour and minute hands near the centre";
  const double hour =
      apart(nearCentre[0], minutes[0]) > apart(nearCentre[1], minutes[0]) ? nearCentre[0] : nearCentre[1];
  EXPECT_LT(apart(hour, expected.hour), kReadingDegrees)
      << "hour hand at " << hour << " degrees, " << expected.hour << " expected";
  const auto secondsA = handsIn(*a, kSecondBand, isRed, 0.15);
  ASSERT_EQ(secondsA.size(), 1u);
  EXPECT_LT(apart(secondsA[0], expected.second), kReadingDegrees)
      << "second hand at " << secondsA[0] << " degrees, " << expected.second << " expected";

  // Three seconds on (the script's wait), six degrees a second.
  const auto secondsB = handsIn(*b, kSecondBand, isRed, 0.15);
  ASSERT_EQ(secondsB.size(), 1u);
  const double moved = std::fmod(secondsB[0] - secondsA[0] + 360, 360);
  EXPECT_NEAR(moved, 18.0, kReadingDegrees) << "from " << secondsA[0] << " to " << secondsB[0];
  // Nothing else moved: the minute hand (0.3 degrees in the time) and the hour hand kept their places.
  const auto minutesB = handsIn(*b, kMinuteBand, isDark, 0.5);
  ASSERT_EQ(minutesB.size(), 1u);
  EXPECT_LT(apart(minutesB[0], minutes[0]), 0.75);
  const auto nearCentreB = handsIn(*b, kHourBand, isDark, 0.5);
  ASSERT_EQ(nearCentreB.size(), 2u);
  EXPECT_LT(std::min(apart(nearCentreB[0], hour), apart(nearCentreB[1], hour)), 0.5);
}

}  // namespace
}  // namespace runner_test
