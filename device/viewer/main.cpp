// wallpaper-viewer: shows a wallpaper renderer live in a window, or writes frames of it. Its
// command line is kUsage below; --help prints it, and one it cannot take ends it with the usage
// and status 2.
//
//   fireworks [THEME [PRESET]]   FireworkView; theme 1 (Halvenor) or 2 (Murdelle)
//   firesign [PRESET]            FireSignView
//   clock [PRESET]               ClockView
//   --frames N --out FOLDER      headless: N frames "frame-0000.png" ... at 1/30 s steps (manual clock)
//
// Live, the window opens on the display that the device profile names ("Display"), else on
// $DISPLAY; a key shakes the device, the mouse touches. The pictures come from the bundle the
// executable lies in (the build puts it into WallpaperViewer.bundle beside the plug-ins' pictures).

#include <QByteArray>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "device/viewer/ViewerController.h"
#include "device/viewer/ViewerDelegate.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/AbsoluteTime.h"
#include "platform/foundation/CommandLine.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

struct Options {
  WallpaperChoice choice;
  int frames = 0;
  std::string out;
  double skip = 0;
  double shakeAt = -1;
  double touchY = -1;
  int startSeconds = -1;  // the local time of day at the start, in seconds
};

constexpr const char* kUsage =
    "usage: wallpaper-viewer fireworks [THEME [PRESET]] | firesign [PRESET] | clock [PRESET]\n"
    "                        [--frames N --out FOLDER [--skip SECONDS] [--shake-at SECONDS] [--touch Y]\n"
    "                        [--time HH:MM:SS]]\n"
    "       wallpaper-viewer --help\n"
    "\n"
    "Shows a wallpaper renderer live in a window (a key shakes, the mouse touches), or writes\n"
    "frames of it. THEME 1 is Halvenor's fireworks, 2 Murdelle's.\n"
    "\n"
    "  --frames N --out FOLDER  headless: N frames frame-0000.png ... at 1/30 s steps\n"
    "  --skip SECONDS           let the wallpaper run this long before the first frame\n"
    "  --shake-at SECONDS       a shake at that time (counted from the start)\n"
    "  --touch Y                a touch at height Y (points) at the start (the fire's height)\n"
    "  --time HH:MM:SS          the local time at the start (the clock's hands)\n"
    "  --help                   print this and exit\n";

// --help: the usage (status 0); else what is wrong, with the usage (status 2).
int usage(const std::string& complaint = {}) {
  return platform::commandline::answerWithUsage("wallpaper-viewer", kUsage, complaint);
}

// Reads the command line; a status to end with when it is not one to show a wallpaper with.
std::optional<int> parse(int argc, char** argv, Options& options) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") return usage();
    if (arg.starts_with("--")) {
      if (arg != "--frames" && arg != "--out" && arg != "--skip" && arg != "--shake-at" && arg != "--touch" &&
          arg != "--time") {
        return usage("unknown option \"" + arg + "\"");
      }
      if (i + 1 >= argc) return usage(arg + " needs a value");
      const std::string value = argv[++i];
      const auto amount = platform::commandline::number(value.c_str(), 0, 1e9);
      if (arg == "--out") {
        options.out = value;
      } else if (arg == "--time") {
        int h = 0, m = 0, sec = 0;
        if (std::sscanf(value.c_str(), "%d:%d:%d", &h, &m, &sec) != 3 || h < 0 || h > 23 || m < 0 || m > 59 ||
            sec < 0 || sec > 59) {
          return usage("--time takes HH:MM:SS, not \"" + value + "\"");
        }
        options.startSeconds = h * 3600 + m * 60 + sec;
      } else if (!amount) {
        return usage(arg + " takes a number, not \"" + value + "\"");
      } else if (arg == "--frames") {
        options.frames = static_cast<int>(std::min(*amount, 1e6));
      } else if (arg == "--skip") {
        options.skip = *amount;
      } else if (arg == "--shake-at") {
        options.shakeAt = *amount;
      } else {
        options.touchY = *amount;
      }
    } else if (positional == 0) {
      if (arg == "fireworks") {
        options.choice.kind = WallpaperChoice::Kind::Fireworks;
      } else if (arg == "firesign") {
        options.choice.kind = WallpaperChoice::Kind::FireSign;
      } else if (arg == "clock") {
        options.choice.kind = WallpaperChoice::Kind::Clock;
      } else {
        return usage("no wallpaper \"" + arg + "\" (fireworks, firesign or clock)");
      }
      ++positional;
    } else if (positional == 1 && options.choice.kind == WallpaperChoice::Kind::Fireworks) {
      options.choice.theme = std::atoi(arg.c_str());
      ++positional;
    } else if (positional <= 2) {
      options.choice.preset = std::atoi(arg.c_str());
      positional = 3;
    } else {
      return usage("one argument too many: \"" + arg + "\"");
    }
  }
  if (positional == 0) return usage("which wallpaper? (fireworks, firesign or clock)");
  if (options.frames > 0 && options.out.empty()) return usage("--frames needs --out FOLDER");
  return std::nullopt;
}

// The manual clock's starting wall time: the default one, or the next instant whose local time of
// day is `startSeconds`.
double wallStart(int startSeconds) {
  constexpr double kDefault = 1401624000.0;  // 2014-06-01 12:00 UTC, the manual clock's own
  if (startSeconds < 0) return kDefault;
  const double local = kDefault + platform::systemTimeZoneSecondsFromGMT(kDefault - platform::kAbsoluteTimeIntervalSince1970);
  return kDefault + std::fmod(startSeconds - std::fmod(local, 86400.0) + 86400.0, 86400.0);
}

// Headless: the wallpaper in a window on the manual clock, one frame every 1/30 s.
int writeFrames(const Options& options) {
  platform::gui::ensureApplication();
  platform::dispatch::ManualClock clock(wallStart(options.startSeconds));
  const ui::Rect screen = ui::Screen::main().bounds();
  auto host = std::make_shared<WallpaperHost>(options.choice, screen);
  auto window = std::make_shared<ui::Window>(screen);
  window->setRootViewController(std::make_shared<ViewerController>(host));
  window->makeKeyAndVisible();
  if (options.shakeAt >= 0) platform::dispatch::after(options.shakeAt, [host] { host->shake(); });
  if (options.touchY >= 0) {
    window->sendTouchBegan(1, {screen.midX(), options.touchY});
    window->sendTouchEnded(1, {screen.midX(), options.touchY});
  }
  std::error_code error;
  std::filesystem::create_directories(options.out, error);
  if (options.skip > 0) clock.advance(options.skip);
  const double scale = ui::Screen::main().scale();
  for (int frame = 0; frame < options.frames; ++frame) {
    clock.advance(1.0 / 30.0);
    window->layoutIfNeeded();
    const auto image = ui::renderView(*window, scale);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", frame);
    const std::string path = (std::filesystem::path(options.out) / name).string();
    if (!image || !image->writePng(path)) {
      std::fprintf(stderr, "wallpaper-viewer: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("wallpaper-viewer: %s: %d frames in %s, %zu live particles at %.2f s\n", host->description().c_str(),
              options.frames, options.out.c_str(), host->particleCount(), clock.now());
  return 0;
}

// Live: the display of the device profile, else $DISPLAY (the window system's application made here).
bool openDisplay() {
  const platform::Value* named = platform::DeviceProfile::current().raw.find("Display");
  if (named == nullptr || named->string() == nullptr) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return false;
    static int argc = 1;
    static char name[] = "wallpaper-viewer";
    static char* argv[] = {name, nullptr};
    // Qt tries the platforms in order; offscreen stands in when the display cannot be reached.
    qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
    new QGuiApplication(argc, argv);  // lives until the process ends
  }
  return platform::gui::ensureApplication();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const auto status = parse(argc, argv, options)) return *status;
  if (options.frames > 0) return writeFrames(options);
  if (!openDisplay()) {
    std::fprintf(stderr, "wallpaper-viewer: no display (set DISPLAY or the profile's \"Display\"); "
                         "use --frames N --out FOLDER to write frames\n");
    return 1;
  }
  const WallpaperChoice choice = options.choice;
  return ui::Application::main(argc, argv, [choice] { return std::make_shared<ViewerDelegate>(choice); });
}
