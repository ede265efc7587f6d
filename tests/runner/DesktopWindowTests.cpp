// The device on a desktop: run-device under an X server of the test's own (Xvfb, 1280 x 1024,
// as small a desktop as is common) shows the application and the home screen side by side, each
// whole on the screen at the scale that fits or at the one --window-scale chooses, while the
// application's screenshots keep the device's pixel size. Each program refuses a scale it cannot take.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>

#include "RunnerFixture.h"
#include "TestSupport.h"
#include "platform/graphics/Image.h"

namespace runner_test {
namespace {

namespace fs = std::filesystem;

constexpr int kDesktopWidth = 1280, kDesktopHeight = 1024;

// An X server without a window manager, on a display number it chooses, for the life of the object.
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height) {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) return;
    const std::string fd = std::to_string(ends[1]),
                      screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[0]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDOUT_FILENO);
      ::dup2(quiet, STDERR_FILENO);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ends[1]);
    // The server writes its display number when it is ready to take clients.
    std::string number;
    pollfd ready{ends[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && ::poll(&ready, 1, 10000) > 0 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ends[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or "" when no server could be started.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct Frame {
  int x = 0, y = 0, width = 0, height = 0;
};

// The top-level windows with a title and a class (the phone windows), by title, as the X server has
// them (xwininfo: `0x400006 "Tapestra": ("Tapestra" "Tapestra")  320x568+0+0  +0+0`).
std::map<std::string, Frame> phoneWindows(const std::string& display) {
  std::string listing;
  if (testing_support::runProgram({"xwininfo", "-display", display, "-root", "-children"}, &listing) != 0) return {};
  static const std::regex window(R"re("([^"]+)": \("[^"]*" "[^"]*"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))re");
  std::map<std::string, Frame> windows;
  for (std::sregex_iterator it(listing.begin(), listing.end(), window), end; it != end; ++it) {
    const std::smatch& m = *it;
    windows[m[1]] = {std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[2]), std::stoi(m[3])};
  }
  return windows;
}

TEST_F(RunnerTest, TheTwoWindowsStandWholeSideBySideAndScreenshotsKeepTheDevicesPixels) {
  VirtualDisplay display(kDesktopWidth, kDesktopHeight);
  ASSERT_NE(display.name(), "") << "no X server to show the windows on: Xvfb (scripts/install-deps)";
  std::string version;
  ASSERT_EQ(testing_support::runProgram({"xwininfo", "-version"}, &version), 0)
      << "no xwininfo to find the windows with: x11-utils (scripts/install-deps)";
  const std::string root = prepare("desktop");
  const struct {
    const char* name;
    std::vector<std::string> options;
    int width, height;  // each window's
  } runs[] = {
      {"the scale that fits: 1x", {}, 320, 568},
      {"--window-scale 0.5", {"--window-scale", "0.5"}, 160, 284},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    // The application takes a screenshot and then waits; the test ends the device once it has seen.
    // (The dump is written after the screenshot is whole.)
    const std::string folder = scratch_ + "/script-" + std::to_string(run.width);
    testing_support::writeFile(folder + "/script.txt", "screenshot shot.png\ndump tree.json\nwait 60\n");
    std::vector<std::string> command{RUN_DEVICE, "--no-prepare", "--root", root};
    command.insert(command.end(), run.options.begin(), run.options.end());
    command.insert(command.end(), {"--script", folder + "/script.txt"});
    Child device = spawn(command, outputPath("desktop-" + std::to_string(run.width)), {"DISPLAY=" + display.name()});

    std::map<std::string, Frame> windows;
    std::optional<int> ended;
    const bool shown = waitUntil(
        [&] {
          if ((ended = device.wait(0))) return true;
          windows = phoneWindows(display.name());
          return windows.count("Tapestra") == 1 && windows.count("SpringBoard") == 1 &&
                 fs::exists(folder + "/tree.json");
        },
        30);
    ASSERT_TRUE(shown && !ended) << device.output();
    const Frame app = windows["Tapestra"], home = windows["SpringBoard"];
    for (const Frame& w : {app, home}) {
      EXPECT_EQ(w.width, run.width);
      EXPECT_EQ(w.height, run.height);
      EXPECT_TRUE(w.x >= 0 && w.y >= 0 && w.x + w.width <= kDesktopWidth && w.y + w.height <= kDesktopHeight)
          << w.width << "x" << w.height << "+" << w.x << "+" << w.y << " is not whole on the desktop";
    }
    EXPECT_LT(app.x + app.width, home.x) << "the home screen stands right of the application";
    EXPECT_EQ(app.y, home.y);

    const auto shot = platform::Image::fromFile(folder + "/shot.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), 640);
    EXPECT_EQ(shot->pixelHeight(), 1136);
    device.signal(SIGINT);
    EXPECT_TRUE(device.wait(15)) << device.output();
  }
}

TEST_F(RunnerTest, EveryProgramWithAWindowRefusesAScaleItCannotTake) {
  const std::string root = prepare("scales");
  const struct {
    std::string path;
    const char* name;
  } programs[] = {
      {RUN_DEVICE, "run-device"},
      {root + "/System/Library/CoreServices/SpringBoard.app/SpringBoard", "SpringBoard"},
      {root + "/Applications/Tapestra.app/Vorpex", "Tapestra"},
  };
  for (const auto& program : programs) {
    SCOPED_TRACE(program.name);
    std::string help, refused;
    EXPECT_EQ(testing_support::runProgram({program.path, "--help"}, &help), 0);
    EXPECT_NE(help.find("--window-scale S"), std::string::npos) << help;
    EXPECT_EQ(testing_support::runProgram({program.path, "--window-scale", "9"}, &refused), 2);
    EXPECT_EQ(
        refused.rfind(std::string(program.name) + ": --window-scale takes a number from 0.25 to 4, not \"9\"\n", 0), 0u)
        << refused;
  }
}

}  // namespace
}  // namespace runner_test
