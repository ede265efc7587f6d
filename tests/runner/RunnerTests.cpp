// The device runner with the real processes: a bad profile, a device root moved elsewhere, the
// home screen started again after a crash (safe mode) and after a respring, and a clean stop.

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <limits>
#include <sstream>

#include "RunnerFixture.h"
#include "TestSupport.h"
#include "platform/foundation/FileManager.h"
#include "platform/graphics/Image.h"

namespace runner_test {
namespace {

namespace fs = std::filesystem;

constexpr double kStartSeconds = 15;  // generous: the machine may be busy

int exitCode(const std::optional<int>& status) { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool contains(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

// run-device on `root`, asked to run the device and to prepare it only: each stops at once with
// status 1, saying `line` and nothing else.
void expectStopsSaying(const std::string& root, const std::string& outputPath, const std::string& line) {
  for (const std::vector<std::string>& command : {std::vector<std::string>{RUN_DEVICE, "--root", root},
                                                  std::vector<std::string>{RUN_DEVICE, "prepare", "--root", root}}) {
    Child runner = spawn(command, outputPath);
    EXPECT_EQ(exitCode(runner.wait(kStartSeconds)), 1);
    const auto said = lines(runner.output());
    ASSERT_EQ(said.size(), 1u) << runner.output();
    EXPECT_EQ(said[0], line);
  }
}

TEST_F(RunnerTest, AProfileThatIsNoPropertyListStopsItWithOneLineNamingTheFile) {
  const std::string root = scratch_ + "/bad";
  const std::string profile = root + "/device.plist";
  const struct {
    const char* what;
    std::string contents;
  } cases[] = {
      {"text", "HardwareModel = iPhone6,1\n"},
      {"cut short", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>HardwareModel</key>"},
      {"an array", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::writeFile(profile, c.contents);
    expectStopsSaying(root, outputPath("bad"),
                      "run-device: " + profile + " is not a property list (fix it, or remove it to get the default profile)");
    EXPECT_EQ(readText(profile), c.contents);  // left as it was
  }
}

// A profile that is no regular file is refused unread, before anything is prepared: a FIFO would
// hold the runner in open() for good, a link to /dev/zero would fill its memory.
TEST_F(RunnerTest, AProfileThatIsNoRegularFileStopsItWithOneLineNamingIt) {
  const std::string root = scratch_ + "/odd";
  const std::string profile = root + "/device.plist";
  for (const auto& c : testing_support::notFiles(platform::fs::kPropertyListLimit, "4 MiB")) {
    SCOPED_TRACE(c.what);
    c.make(profile);
    expectStopsSaying(
        root, outputPath("odd"),
        "run-device: " + profile + " is " + c.reason + " (fix it, or remove it to get the default profile)");
    EXPECT_FALSE(fs::exists(root + "/System/Library/Frameworks/libTapestraPlatform.so"));  // nothing prepared
  }
}

// A value the device cannot run with (a screen of no pixels, or of more than memory holds) stops
// the runner before anything starts, with one line naming the file and the key.
TEST_F(RunnerTest, AProfileValueTheDeviceCannotRunWithStopsItWithOneLineNamingTheFileAndTheKey) {
  const std::string root = scratch_ + "/refused";
  const std::string profile = root + "/device.plist";
  fs::create_directories(root);
  const struct {
    const char* key;
    platform::Value value;
    const char* why;
  } cases[] = {
      {"ScreenHeight", std::numeric_limits<double>::infinity(), "\"ScreenHeight\" is inf, not a number of points from 100 to 2048"},
      {"ScreenHeight", -1e300, "\"ScreenHeight\" is -1e+300, not a number of points from 100 to 2048"},
      {"ScreenScale", 0.0, "\"ScreenScale\" is 0, not a scale from 1 to 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const platform::Data contents = platform::Value(platform::Dictionary{{"HardwareModel", "iPhone6,1"}, {c.key, c.value}}).toBinaryPlist();
    ASSERT_TRUE(platform::fs::writeFile(profile, contents));
    expectStopsSaying(root, outputPath("refused"),
                      "run-device: " + profile + ": " + c.why + " (fix it, or remove the key to get its default)");
    EXPECT_EQ(platform::fs::readFile(profile), contents);  // left as it was
    EXPECT_FALSE(fs::exists(root + "/System/Library/Frameworks/libTapestraPlatform.so"));  // nothing prepared
  }
}

TEST_F(RunnerTest, APreparedRootRunsAfterItIsMovedAndLoadsTheFrameworkItHolds) {
  const std::string first = prepare("first");
  install(first, "TintTest");
  choose(first, "TintTest", 2);
  const std::string moved = scratch_ + "/elsewhere/deeper/moved";
  fs::create_directories(fs::path(moved).parent_path());
  fs::rename(first, moved);
  testing_support::writeFile(scratch_ + "/shot.txt", "wait 0.3\nscreenshot " + scratch_ + "/app.png\n");

  // The application through its launcher, with an empty environment, from the moved root.
  Child app = spawn({moved + "/Applications/Tapestra.app/Vorpex", "--script", scratch_ + "/shot.txt"},
                    outputPath("app"), {}, true);
  EXPECT_EQ(exitCode(app.wait(kStartSeconds)), 0) << app.output();
  const auto appShot = platform::Image::fromFile(scratch_ + "/app.png");
  ASSERT_TRUE(appShot);
  EXPECT_EQ(appShot->pixelWidth(), 640);

  // The home screen from the moved root, with its plug-in: the loader reports where it took the
  // platform library from.
  testing_support::writeFile(scratch_ + "/home.txt", "wait 0.3\nscreenshot " + scratch_ + "/home.png\n");
  Child host = spawn({moved + "/System/Library/CoreServices/SpringBoard.app/SpringBoard", "--script",
                      scratch_ + "/home.txt"},
                     outputPath("home"), {"LD_DEBUG=libs"}, true);
  EXPECT_EQ(exitCode(host.wait(kStartSeconds)), 0) << host.output();
  const std::string loaded = host.output();
  std::vector<std::string> platformCopies;  // the platform libraries the loader initialised
  for (const std::string& line : lines(loaded)) {
    const auto at = line.find("calling init: ");
    if (at != std::string::npos && line.ends_with("/libTapestraPlatform.so")) {
      platformCopies.push_back(fs::canonical(line.substr(at + 14)).string());
    }
  }
  EXPECT_EQ(platformCopies, std::vector<std::string>{moved + "/System/Library/Frameworks/libTapestraPlatform.so"});
  EXPECT_FALSE(contains(loaded, "calling init: " + std::string(BUILD_DIR)));
  EXPECT_TRUE(contains(loaded, "Showing wallpaper \"TintTest\" preset 2 from " + moved));
  const auto homeShot = platform::Image::fromFile(scratch_ + "/home.png");
  ASSERT_TRUE(homeShot);
  EXPECT_EQ(homeShot->pixel(320, 500) & 0xffffff, 0x1a9933u);  // the test wallpaper's second preset
}

TEST_F(RunnerTest, AWallpaperThatCrashesTheHomeScreenIsSkippedWhenTheRunnerStartsItAgain) {
  const std::string root = prepare("device");
  install(root, "TintTest");
  install(root, "CrashTest");
  choose(root, "CrashTest", 1);
  Child runner = startRunner(root, "runner");

  const std::string log = root + "/var/log/SpringBoard.log";
  ASSERT_TRUE(waitUntil([&] { return contains(readText(log), "Safe mode: CrashTest.bundle took the home screen down"); },
                        kStartSeconds))
      << runner.output() << readText(log);
  const auto host = waitForHost(root, kStartSeconds);
  ASSERT_TRUE(host);
  EXPECT_TRUE(waitUntil(
      [&] {
        return contains(
            readText(log),
            "Safe mode: the chosen wallpaper \"CrashTest\" is off until the next respring (CrashTest.bundle took the "
            "home screen down while it was loading); showing the stock background");
      },
      5))
      << readText(log);
  EXPECT_TRUE(contains(runner.output(), "run-device: the home screen was killed by signal 11; starting it again in 1 s"));
  EXPECT_TRUE(contains(readText(root + "/var/mobile/Library/Preferences/com.apple.springboard.plist"), "CrashTest"));

  // Ctrl-C: everything of the device ends, the runner with status 0.
  runner.signal(SIGINT);
  EXPECT_EQ(exitCode(runner.wait(kStartSeconds)), 0) << runner.output();
  EXPECT_TRUE(contains(runner.output(), "run-device: stopped"));
  EXPECT_TRUE(processesUnder(root).empty());
  EXPECT_FALSE(home::processStartTime(host->pid));
}

TEST_F(RunnerTest, AScriptedRunEndsWithTheApplicationAndItsStatus) {
  const std::string root = prepare("device");
  const struct {
    const char* script;
    int status;
  } cases[] = {{"wait 0.2\nscreenshot shot.png\n", 0}, {"alert-tap \"No Such Button\"\n", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    testing_support::writeFile(scratch_ + "/script.txt", c.script);
    Child runner = spawn({RUN_DEVICE, "--no-prepare", "--root", root, "--script", scratch_ + "/script.txt"},
                         outputPath("scripted"));
    EXPECT_EQ(exitCode(runner.wait(kStartSeconds)), c.status) << runner.output();
    EXPECT_TRUE(contains(runner.output(), "run-device: the application exited with status " + std::to_string(c.status)));
    EXPECT_TRUE(processesUnder(root).empty());  // the home screen and the catalogue service ended with it
  }
  EXPECT_TRUE(fs::exists(scratch_ + "/shot.png"));
}

TEST_F(RunnerTest, RespringEndsOnlyThisDevicesHomeScreenAndTheRunnerStartsItAgain) {
  const std::string mine = prepare("mine");
  install(mine, "TintTest");
  choose(mine, "TintTest", 1);
  const std::string other = prepare("other");
  const std::string third = prepare("third");

  Child runner = startRunner(mine, "runner");
  Child otherHost = spawn({other + "/System/Library/CoreServices/SpringBoard.app/SpringBoard"}, outputPath("other"));
  const auto first = waitForHost(mine, kStartSeconds);
  const auto otherFirst = waitForHost(other, kStartSeconds);
  ASSERT_TRUE(first) << runner.output();
  ASSERT_TRUE(otherFirst) << otherHost.output();

  // A second runner for the same root refuses to start, naming the first.
  Child secondRunner = startRunner(mine, "second");
  EXPECT_EQ(exitCode(secondRunner.wait(kStartSeconds)), 1);
  EXPECT_TRUE(contains(secondRunner.output(), "is in use: run-device runs on it (pid " + std::to_string(runner.pid()) + ")"))
      << secondRunner.output();
  // And one for a root whose home screen was started by hand.
  Child otherRunner = startRunner(other, "other-runner");
  EXPECT_EQ(exitCode(otherRunner.wait(kStartSeconds)), 1);
  EXPECT_TRUE(contains(otherRunner.output(), "is in use: its home screen runs (pid " + std::to_string(otherFirst->pid) + ")"))
      << otherRunner.output();

  // Headless, the runner says where to look, and the screens are written there.
  const std::string said = runner.output();
  EXPECT_TRUE(contains(said, "run-device: device root " + mine));
  EXPECT_TRUE(contains(said, mine + "/var/mobile/Media/Screenshots"));
  EXPECT_TRUE(waitUntil([&] { return fs::exists(mine + "/var/mobile/Media/Screenshots/SpringBoard.png"); }, kStartSeconds));

  // A pid file that names another device's home screen is refused, and that home screen lives on.
  testing_support::writeFile(third + home::kHostPidFile,
                             std::to_string(otherFirst->pid) + " " + std::to_string(otherFirst->startTime) + "\n");
  Child refused = spawn({third + "/usr/bin/respring"}, outputPath("refused"), {}, true);
  EXPECT_EQ(exitCode(refused.wait(kStartSeconds)), 1);
  EXPECT_TRUE(contains(refused.output(), "is not this device's home screen")) << refused.output();
  EXPECT_EQ(home::processStartTime(otherFirst->pid), otherFirst->startTime);

  // This device's respring: its home screen switches the wallpaper off, ends and comes back.
  ASSERT_TRUE(waitUntil([&] { return !fs::exists(mine + "/var/mobile/Library/SpringBoard/LoadingWallpaper.plist"); }, 5));
  Child respring = spawn({mine + "/usr/bin/respring"}, outputPath("respring"), {}, true);
  EXPECT_EQ(exitCode(respring.wait(kStartSeconds)), 0) << respring.output();
  const auto second = waitForHost(mine, kStartSeconds, first->pid);
  ASSERT_TRUE(second) << runner.output();
  EXPECT_FALSE(home::processStartTime(first->pid));
  EXPECT_EQ(home::processStartTime(otherFirst->pid), otherFirst->startTime);
  EXPECT_TRUE(waitUntil([&] { return lines(readText(mine + "/var/mobile/Library/Logs/TintTest.calls")).size() >= 10; }, 5));
  const auto calls = lines(readText(mine + "/var/mobile/Library/Logs/TintTest.calls"));
  ASSERT_GE(calls.size(), 10u);
  EXPECT_EQ(calls[3], "setAnimating YES");
  EXPECT_EQ(calls[4], "setAnimating NO");  // before the first home screen ended
  EXPECT_EQ(calls[5], "dealloc");
  EXPECT_EQ(calls[9], "setAnimating YES");  // the second
  EXPECT_TRUE(contains(runner.output(), "run-device: the home screen exited with status 0; starting it again"));

  runner.signal(SIGINT);
  EXPECT_EQ(exitCode(runner.wait(kStartSeconds)), 0) << runner.output();
  EXPECT_TRUE(processesUnder(mine).empty());
  otherHost.signal(SIGTERM);
  EXPECT_EQ(exitCode(otherHost.wait(kStartSeconds)), 0);
  EXPECT_FALSE(fs::exists(other + home::kHostPidFile));
}

}  // namespace
}  // namespace runner_test
