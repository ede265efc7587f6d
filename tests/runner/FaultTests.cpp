// Faults of the home screen met as a person meets them, with the real processes: a plug-in that
// hangs (in initWithFrame, in a static initialiser, while drawing) or allocates without end, one
// that crashes or exits long into drawing, a home screen stalled past the watchdog, a home screen
// that keeps crashing, a safe-mode mark that cannot be written, a damaged preferences file.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>

#include "RunnerFixture.h"
#include "TestSupport.h"
#include "device/home/WallpaperBundle.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace runner_test {
namespace {

namespace fs = std::filesystem;

constexpr double kStartSeconds = 15;  // generous: the machine may be busy
// The watchdog's time in the test: short, with room for a start on a busy machine.
constexpr const char* kWatchdogSeconds = "3";
// The home screen's data limit in the test, in megabytes: room for the home screen (its threads'
// stacks count, one pool thread a core), not for a hog that writes to all it allocates.
std::string hostMemory() { return std::to_string(768 + 16 * std::max(8u, std::thread::hardware_concurrency())); }
constexpr const char* kPreferences = "/var/mobile/Library/Preferences/com.apple.springboard.plist";

bool contains(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

std::size_t count(const std::string& text, const std::string& fragment) {
  std::size_t n = 0;
  for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

// The stock background is blue above all (a screenshot at two pixels a point).
bool looksStock(const platform::Image& shot, int x, int y) {
  const std::uint32_t rgb = shot.pixel(x * 2, y * 2);
  const int r = static_cast<int>(rgb >> 16 & 0xff), g = static_cast<int>(rgb >> 8 & 0xff), b = static_cast<int>(rgb & 0xff);
  return b > r && b > g && b > 60;
}

class FaultTest : public RunnerTest {
 protected:
  // The runner with a short watchdog and a small memory limit for the home screen.
  Child startWatchedRunner(const std::string& root, const std::string& name, const char* watchdog = kWatchdogSeconds) {
    return spawn({RUN_DEVICE, "--no-prepare", "--root", root, "--watchdog", watchdog, "--host-memory", hostMemory()},
                 outputPath(name));
  }
  // A device per case (named by its bundle) with the case's bundle installed and chosen.
  template <typename Cases>
  std::vector<std::string> devicesChoosing(const Cases& cases) {
    std::vector<std::string> roots;
    for (const auto& c : cases) {
      roots.push_back(prepare(c.bundle));
      install(roots.back(), c.bundle);
      choose(roots.back(), c.bundle, 1);
    }
    return roots;
  }
  // SpringBoard of the root, headless, running a script.
  Child startHost(const std::string& root, const std::string& name, const std::string& script) {
    const std::string path = scratch_ + "/" + name + ".txt";
    testing_support::writeFile(path, script);
    return spawn({root + "/System/Library/CoreServices/SpringBoard.app/SpringBoard", "--script", path}, outputPath(name),
                 {"TAPESTRA_DEVICE_ROOT=" + root});
  }
};

TEST_F(FaultTest, APlugInThatHangsOrAllocatesWithoutEndIsEndedAndSkippedAtTheNextStart) {
  const struct {
    const char* bundle;
    const char* watchdog;    // seconds
    const char* runnerSays;  // why the home screen ended
    const char* safeMode;    // what the next one says of the bundle
  } cases[] = {
      {"HangTest", kWatchdogSeconds, "the home screen did not answer for 3 s; ending it",
       "stopped answering while it was loading"},
      {"StaticHangTest", kWatchdogSeconds, "the home screen did not answer for 3 s; ending it",
       "stopped answering while it was loading"},
      // A long watchdog: the memory limit ends it, however long the writing takes on a busy machine.
      {"HogTest", "30", "the home screen was killed by signal 6", "took the home screen down while it was loading"},
      {"DrawHangTest", kWatchdogSeconds, "the home screen did not answer for 3 s; ending it",
       "stopped answering while it was drawing"},
  };
  // One device each, all at once.
  const std::vector<std::string> roots = devicesChoosing(cases);
  std::vector<Child> runners;
  for (std::size_t i = 0; i < roots.size(); ++i) runners.push_back(startWatchedRunner(roots[i], cases[i].bundle, cases[i].watchdog));
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.bundle);
    const std::string log = roots[i] + "/var/log/SpringBoard.log";
    const std::string skipped = "Safe mode: " + std::string(c.bundle) + ".bundle " + c.safeMode;
    EXPECT_TRUE(waitUntil([&] { return contains(readText(log), "showing the stock background"); }, kStartSeconds))
        << runners[i].output() << readText(log);
    EXPECT_TRUE(contains(readText(log), skipped)) << readText(log);
    EXPECT_TRUE(contains(runners[i].output(), std::string("run-device: ") + c.runnerSays)) << runners[i].output();
    EXPECT_TRUE(waitForHost(roots[i], kStartSeconds));
  }
  // The home screens live on (the watchdog would have ended a silent one by now), each once restarted.
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  for (std::size_t i = 0; i < roots.size(); ++i) {
    SCOPED_TRACE(cases[i].bundle);
    EXPECT_TRUE(waitForHost(roots[i], 1));
    EXPECT_EQ(count(runners[i].output(), "starting it again"), 1u) << runners[i].output();
    runners[i].signal(SIGINT);
    const auto status = runners[i].wait(kStartSeconds);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << runners[i].output();
  }
  EXPECT_TRUE(contains(readText(roots[2] + "/var/log/SpringBoard.log"), "SpringBoard: out of memory; ending the home screen"));
}

// A wallpaper that takes the home screen down long into drawing (a crash, or an exit nobody asked
// for, which the runner counts as a fault although its status is 0) is off until the next respring.
// The runner's console and the home screen's log name it, say why and how to bring it back, and it
// stays listed, marked off.
TEST_F(FaultTest, AWallpaperThatEndsTheHomeScreenWhileDrawingIsOffUntilTheNextRespring) {
  const struct {
    const char* bundle;
    const char* runnerSays;  // how the home screen ended
  } cases[] = {
      {"DrawCrashTest", "run-device: the home screen was killed by signal 11; starting it again"},
      {"DrawExitTest",
       "run-device: the home screen exited with status 0 without being asked to (a fault); starting it again"},
  };
  const std::vector<std::string> roots = devicesChoosing(cases);
  std::vector<Child> runners;
  for (std::size_t i = 0; i < roots.size(); ++i) runners.push_back(startWatchedRunner(roots[i], cases[i].bundle));
  const auto respring = [&](const std::string& root) {
    Child ended = spawn({root + "/usr/bin/respring"}, outputPath("respring"), {}, true);
    EXPECT_TRUE(ended.wait(kStartSeconds));
  };
  const auto logOf = [&](std::size_t i) { return readText(roots[i] + "/var/log/SpringBoard.log"); };
  const auto shownTimes = [&](std::size_t i) {
    return count(logOf(i), "Showing wallpaper \"" + std::string(cases[i].bundle) + "\" preset 1");
  };
  // The devices run side by side; each is checked in turn.
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const std::string bundle = cases[i].bundle;
    SCOPED_TRACE(bundle);
    const std::string first = "Safe mode: " + bundle +
                              ".bundle took the home screen down while it was drawing; it is "
                              "off until the next respring: respring to bring it back";
    ASSERT_TRUE(waitUntil([&] { return contains(runners[i].output(), "run-device: the home screen says: " + first); },
                          kStartSeconds))
        << runners[i].output() << logOf(i);
    EXPECT_TRUE(contains(logOf(i), first));
    EXPECT_TRUE(contains(runners[i].output(), cases[i].runnerSays)) << runners[i].output();
    EXPECT_TRUE(waitUntil(
        [&] { return contains(logOf(i), "Installed wallpapers: \"" + bundle + "\" off until the next respring"); }, 5))
        << logOf(i);
    EXPECT_FALSE(contains(logOf(i), "is not installed or could not be loaded"));
    ASSERT_TRUE(waitForHost(roots[i], kStartSeconds));
  }
  // A respring brings it back. (Its second fault would turn it off until it is chosen again:
  // SafeModeTests, and the next test for the command line.)
  for (const std::string& root : roots) respring(root);
  for (std::size_t i = 0; i < roots.size(); ++i) {
    SCOPED_TRACE(cases[i].bundle);
    EXPECT_TRUE(waitUntil([&] { return shownTimes(i) == 2; }, kStartSeconds)) << logOf(i);
    EXPECT_TRUE(contains(runners[i].output(), "run-device: the home screen exited with status 0; starting it again"));
    runners[i].signal(SIGINT);
    EXPECT_TRUE(runners[i].wait(kStartSeconds));
  }
}

// A wallpaper off until it is chosen again is on once SpringBoard --wallpaper names it.
TEST_F(FaultTest, AWallpaperOffUntilChosenAgainIsOnOnceTheCommandLineChoosesIt) {
  const std::string root = prepare("device");
  install(root, "TintTest");
  choose(root, "TintTest", 1);
  const std::string bundle = root + "/System/Library/ProceduralWallpaper/TintTest.bundle";
  platform::Value preferences = platform::Value::fromPlistFile(root + kPreferences).value_or(platform::Dictionary{});
  preferences.dictionary()->set(
      "SBWallpaperSafeMode",
      platform::Dictionary{
          {"TintTest", platform::Dictionary{{"library", home::inspectWallpaperBundle(bundle).value->fingerprint},
                                            {"faults", 2},
                                            {"off", true},
                                            {"reason", "took the home screen down while it was drawing"}}}});
  ASSERT_TRUE(preferences.writeToFile(root + kPreferences));

  Child kept = startHost(root, "kept", "wait 0.2\n");
  EXPECT_TRUE(kept.wait(kStartSeconds));
  EXPECT_TRUE(contains(kept.output(),
                       "Safe mode: skipping " + bundle + ": it is off until it is chosen again or installed anew"))
      << kept.output();
  const std::string script = scratch_ + "/script.txt";
  testing_support::writeFile(script, "wait 0.2\n");
  Child chosen = spawn({root + "/System/Library/CoreServices/SpringBoard.app/SpringBoard", "--wallpaper", "TintTest",
                        "--script", script},
                       outputPath("chosen"), {"TAPESTRA_DEVICE_ROOT=" + root});
  const auto status = chosen.wait(kStartSeconds);
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << chosen.output();
  EXPECT_TRUE(contains(chosen.output(), "Safe mode: \"TintTest\" is chosen again; it is on")) << chosen.output();
  EXPECT_TRUE(contains(chosen.output(), "Showing wallpaper \"TintTest\" preset 1")) << chosen.output();
}

// A home screen stopped (SIGSTOP, as a long stall of a loaded machine does) is ended by the
// watchdog; the wallpaper it was drawing is off only until the next respring, and says so.
TEST_F(FaultTest, AHomeScreenStalledPastTheWatchdogLosesItsWallpaperOnlyUntilTheNextRespring) {
  const std::string root = prepare("device");
  install(root, "TintTest");
  choose(root, "TintTest", 1);
  Child runner = startWatchedRunner(root, "runner");
  const std::string log = root + "/var/log/SpringBoard.log";
  ASSERT_TRUE(waitUntil([&] { return fs::exists(root + "/var/mobile/Library/SpringBoard/DrawingWallpaper.plist"); },
                        kStartSeconds))
      << runner.output() << readText(log);
  const auto host = waitForHost(root, kStartSeconds);
  ASSERT_TRUE(host);
  ASSERT_EQ(::kill(host->pid, SIGSTOP), 0);

  const std::string off =
      "Safe mode: TintTest.bundle stopped answering while it was drawing; it is off until the next "
      "respring: respring to bring it back";
  ASSERT_TRUE(
      waitUntil([&] { return contains(runner.output(), "run-device: the home screen says: " + off); }, kStartSeconds))
      << runner.output() << readText(log);
  EXPECT_TRUE(contains(runner.output(), "run-device: the home screen did not answer for 3 s; ending it"));
  EXPECT_TRUE(contains(readText(log), off));
  EXPECT_TRUE(waitUntil(
      [&] { return contains(readText(log), "Installed wallpapers: \"TintTest\" off until the next respring"); }, 5))
      << readText(log);
  EXPECT_TRUE(contains(readText(log),
                       "Safe mode: the chosen wallpaper \"TintTest\" is off until the next respring "
                       "(TintTest.bundle stopped answering while it was drawing); showing the stock background"));
  EXPECT_FALSE(contains(readText(log), "is not installed or could not be loaded"));

  const auto second = waitForHost(root, kStartSeconds, host->pid);
  ASSERT_TRUE(second);
  Child respring = spawn({root + "/usr/bin/respring"}, outputPath("respring"), {}, true);
  EXPECT_TRUE(respring.wait(kStartSeconds));
  EXPECT_TRUE(
      waitUntil([&] { return count(readText(log), "Showing wallpaper \"TintTest\" preset 1") == 2; }, kStartSeconds))
      << readText(log);
  runner.signal(SIGINT);
  EXPECT_TRUE(runner.wait(kStartSeconds));
}

TEST_F(FaultTest, AHomeScreenThatKeepsCrashingIsStartedWithThePlugInsOffUntilTheNextRespring) {
  const std::string root = prepare("device");
  install(root, "LateCrashTest");  // installed, not chosen: it crashes the home screen after loading
  Child runner = startRunner(root, "runner");
  const std::string off = "run-device: the home screen was killed by signal 11; it ended 3 times within 60 s: starting "
                          "it with the wallpaper plug-ins off until the next respring";
  ASSERT_TRUE(waitUntil([&] { return contains(runner.output(), off); }, 4 * kStartSeconds)) << runner.output();
  const auto host = waitForHost(root, kStartSeconds);
  ASSERT_TRUE(host);
  const std::string log = root + "/var/log/SpringBoard.log";
  EXPECT_TRUE(waitUntil([&] { return contains(readText(log), "Safe mode: the wallpaper plug-ins are off until the next respring"); }, 5));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the bundle would have crashed it by now
  EXPECT_EQ(home::processStartTime(host->pid), host->startTime);
  EXPECT_EQ(count(runner.output(), "killed by signal 11"), 3u);

  // A respring switches them on again (and the bundle crashes the home screen again).
  Child respring = spawn({root + "/usr/bin/respring"}, outputPath("respring"), {}, true);
  EXPECT_TRUE(respring.wait(kStartSeconds));
  EXPECT_TRUE(waitUntil([&] { return contains(runner.output(), "run-device: the home screen exited with status 0; starting it again with the wallpaper plug-ins on"); }, kStartSeconds))
      << runner.output();
  EXPECT_TRUE(waitUntil([&] { return count(runner.output(), "killed by signal 11") == 4; }, kStartSeconds)) << runner.output();
  runner.signal(SIGINT);
  EXPECT_TRUE(runner.wait(kStartSeconds));
  EXPECT_TRUE(processesUnder(root).empty());
}

TEST_F(FaultTest, WithoutASafeModeMarkNoPlugInCodeRunsAndTheStockWallpaperShows) {
  const std::string root = prepare("device");
  install(root, "CrashTest");
  choose(root, "CrashTest", 1);
  const std::string markFolder = root + "/var/mobile/Library/SpringBoard";
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "a full disk" : "a read-only folder");
    fs::remove_all(markFolder);
    // A small file system of its own for the mark's folder, read-only or full; where mounting is not
    // allowed, a file where the folder should be.
    auto small = std::make_unique<testing_support::SmallFileSystem>(markFolder, 64 << 10);
    if (small->mounted() && full) {
      testing_support::writeFile(markFolder + "/filler", std::string(60 << 10, 'f'));
      while (fs::exists(markFolder + "/filler")) {  // fill what the sizes left: appending until it refuses
        std::FILE* out = std::fopen((markFolder + "/filler").c_str(), "ab");
        const bool wrote = out != nullptr && std::fputc('f', out) != EOF && std::fflush(out) == 0;
        if (out != nullptr) std::fclose(out);
        if (!wrote) break;
      }
    } else if (small->mounted()) {
      ASSERT_TRUE(small->makeReadOnly());
    } else {
      small.reset();
      fs::remove_all(markFolder);
      testing_support::writeFile(markFolder, "in the way");
    }
    Child host = startHost(root, full ? "full" : "read-only", "wait 1\nscreenshot " + scratch_ + "/home.png\n");
    const auto status = host.wait(kStartSeconds);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << host.output();  // it did not crash
    EXPECT_TRUE(contains(host.output(), "Safe mode: not loading " + root +
                                             "/System/Library/ProceduralWallpaper/CrashTest.bundle: cannot write the "
                                             "safe-mode mark " + markFolder + "/LoadingWallpaper.plist ("))
        << host.output();
    EXPECT_TRUE(contains(host.output(), "The chosen wallpaper \"CrashTest\" is not installed or could not be loaded; "
                                        "showing the stock background"));
    EXPECT_FALSE(contains(readText(root + "/var/mobile/Library/Logs/CrashTest.calls"), "crashing"));
    const auto shot = platform::Image::fromFile(scratch_ + "/home.png");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(looksStock(*shot, 160, 250));
    fs::remove(scratch_ + "/home.png");
    small.reset();
  }
}

TEST_F(FaultTest, ADamagedPreferencesFileIsKeptAsideWholeAndTheNextTapWritesAFreshOne) {
  const std::string root = prepare("device");
  install(root, "TintTest");
  const std::string path = root + kPreferences;
  const platform::Value preferences = platform::Dictionary{
      {"SBProceduralWallpaperIdentifier", "TintTest"},
      {"SBProceduralWallpaperPreset", 2},
      {"SBWallpaperSafeMode", platform::Dictionary{{"CrashTest", "1234-5.6-7"}}},
      {"SBSomethingElse", platform::Array{"kept", 42}}};
  ASSERT_TRUE(preferences.writeToFile(path));
  std::string damaged = readText(path);
  damaged.resize(damaged.size() - 24);  // the last bytes cut off
  testing_support::writeFile(path, damaged);
  ASSERT_FALSE(platform::Value::fromPlistFile(path));

  // The strip shown, its second stock tile tapped, then a screenshot.
  Child host = startHost(
      root, "home", "wait 0.3\nstrip show\nwait 0.3\ntap 83 516\nwait 0.3\nscreenshot " + scratch_ + "/home.png\n");
  const auto status = host.wait(kStartSeconds);
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << host.output();
  std::vector<std::string> aside;
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
    if (entry.path().filename().string().starts_with("com.apple.springboard.plist.corrupt-")) aside.push_back(entry.path());
  }
  ASSERT_EQ(aside.size(), 1u) << host.output();
  EXPECT_EQ(readText(aside[0]), damaged);  // byte for byte
  EXPECT_TRUE(contains(host.output(), "The preferences file " + path + " is damaged (") &&
              contains(host.output(), "; it is kept as " + aside[0] + " and its settings start anew"))
      << host.output();
  // The tap wrote a whole new file with the choice.
  EXPECT_EQ(platform::Value::fromPlistFile(path),
            platform::Value(platform::Dictionary{{"SBProceduralWallpaperIdentifier", "ProceduralWallpapers"},
                                                 {"SBProceduralWallpaperPreset", 2}}));
  EXPECT_TRUE(platform::Image::fromFile(scratch_ + "/home.png"));
}

// Files of the device root that are no files: a FIFO at the home screen's preferences, at a
// bundle's Info.plist, at the application's defaults and at the home screen's pid file, a link to
// /dev/zero at the profile. Opened as files, each would hold its reader in open() for good (where
// SIGTERM does nothing and the watchdog ends the home screen over and over) or fill its memory.
// Each is refused unread with a line naming it, and both programs start and run their scripts.
TEST_F(FaultTest, FilesOfTheRootThatAreNoFilesAreNamedAndEveryProgramCarriesOn) {
  constexpr double kRunSeconds = 10;  // each takes about a second; a blocked one never ends
  const std::string root = prepare("device");
  install(root, "TintTest");
  const std::string info = root + "/System/Library/ProceduralWallpaper/TintTest.bundle/Info.plist";
  const std::string defaults = root + "/var/mobile/Library/Preferences/com.qlx.Tapestra.plist";
  const std::string pidFile = root + home::kHostPidFile;
  for (const std::string& path : {root + kPreferences, info, defaults, pidFile}) {
    fs::remove(path);
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
  }
  fs::remove(root + "/device.plist");
  fs::create_symlink("/dev/zero", root + "/device.plist");
  const std::string profileLine =
      "Device profile " + root + "/device.plist cannot be used (a device, not a regular file)";

  Child host = startHost(root, "home", "wait 0.3\nscreenshot " + scratch_ + "/home.png\n");
  EXPECT_EQ(host.wait(kRunSeconds), std::optional<int>(0)) << host.output();
  for (const std::string& line : {"Not reading " + pidFile + ": it is a FIFO, not a regular file",
                                  "Cannot load wallpaper bundle " + fs::path(info).parent_path().string() + ": " +
                                      info + " is a FIFO, not a regular file",
                                  "Cannot read the preferences file " + root + kPreferences +
                                      " (a FIFO, not a regular file); it is left as it is and not written over",
                                  profileLine}) {
    EXPECT_EQ(count(host.output(), line), 1u) << line << "\n" << host.output();
  }
  const auto shot = platform::Image::fromFile(scratch_ + "/home.png");
  ASSERT_TRUE(shot);
  EXPECT_TRUE(looksStock(*shot, 160, 250));

  testing_support::writeFile(scratch_ + "/app.txt", "wait 0.3\nscreenshot " + scratch_ + "/app.png\n");
  Child app = spawn({root + "/Applications/Tapestra.app/Vorpex", "--script", scratch_ + "/app.txt"}, outputPath("app"),
                    {}, true);
  EXPECT_EQ(app.wait(kRunSeconds), std::optional<int>(0)) << app.output();
  EXPECT_EQ(count(app.output(), "Cannot read the preferences file " + defaults +
                                    " (a FIFO, not a regular file); it is left as it is and not written over"),
            1u)
      << app.output();
  EXPECT_EQ(count(app.output(), profileLine), 1u) << app.output();
  EXPECT_TRUE(platform::Image::fromFile(scratch_ + "/app.png"));
}

}  // namespace
}  // namespace runner_test
