// SpringBoard: the home screen of the simulated device. It runs from the device root
// ("/System/Library/CoreServices/SpringBoard.app/SpringBoard") and shows the chosen procedural
// wallpaper of the installed bundles, or the chosen stock bokeh wallpaper. Its options are those
// of kUsage below; --help prints them, and a command line it cannot take ends it with them and
// status 2 before it starts.
//
// With a display (the device profile's "Display") the home screen is a phone-sized window (mouse =
// touches, a key = shake; a drag up from the bottom edge brings the wallpaper strip); without one
// it runs headless. It keeps its pid file under the device root (for respring), refuses to start
// while the root's home screen runs already, and on SIGTERM, SIGINT or SIGHUP switches the
// wallpaper's animation off and exits with status 0. Started by the runner, it beats on the
// runner's heartbeat socket while its main loop turns, and says there that it ends in order before
// it does so (HostProcess.h). Out of memory (the runner limits it) it ends at once (SIGABRT),
// leaving its safe-mode mark.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "device/home/HomeDelegate.h"
#include "device/home/HomePreferences.h"
#include "device/home/HostProcess.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/CommandLine.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowOptions.h"

namespace {

std::string deviceRoot;
std::weak_ptr<home::HomeDelegate> runningDelegate;

constexpr const char* kUsageHead =
    "usage: SpringBoard [--wallpaper NAME] [--preset N] [--stock] [--plugins-off] [--after-hang]\n"
    "                   [--script FILE [--start-time SECONDS]] [--window-origin X,Y]\n"
    "                   [--window-scale S] [--window-column I/N]\n"
    "       SpringBoard --help\n"
    "\n"
    "  --wallpaper NAME     choose an installed wallpaper by its bundle's name (Tovarine) or its\n"
    "                       identifier (DynamicClock); the choice is kept in the home screen's\n"
    "                       preferences (ProceduralWallpapers: the stock wallpapers); one that\n"
    "                       safe mode turned off is on again\n"
    "  --preset N           its preset, from 1 (alone: of the wallpaper chosen before)\n"
    "  --stock              choose the first stock wallpaper (over --wallpaper)\n"
    "  --plugins-off        load no wallpaper bundle in this run (the runner's safe mode after the\n"
    "                       home screen kept ending)\n"
    "  --after-hang         the home screen before this one hung and was ended (the runner's\n"
    "                       watchdog): safe mode says that the wallpaper it was loading or drawing\n"
    "                       stopped answering\n"
    "  --script FILE        headless: run the script's commands (tap, pan, shake, wait, screenshot,\n"
    "                       dump, \"strip show\" and \"strip hide\" for the wallpaper strip) and exit\n"
    "  --start-time SECONDS with --script: the device's clock starts at that time (seconds since\n"
    "                       1970, UTC; the zone is TZ's) and moves only with the script's waits\n";

// --help: the usage (status 0); else what is wrong, with the usage (status 2).
int usage(const std::string& complaint = {}) {
  const std::string text =
      std::string(kUsageHead) + ui::kWindowOptionsUsage + "  --help               print this and exit\n";
  return platform::commandline::answerWithUsage("SpringBoard", text, complaint);
}

struct Options {
  std::optional<std::string> wallpaper;
  std::optional<int> preset;
  bool stock = false;
  home::HomeScreenController::StartOptions start;
  bool script = false;
  std::optional<double> startTime;
  ui::WindowOptions window;  // checked here; Application::main reads them again
};

// Reads the command line; a status to end with when it is not one to start with.
std::optional<int> parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help") return usage();
    if (argument == "--stock") {
      options.stock = true;
    } else if (argument == "--plugins-off") {
      options.start.pluginsOff = true;
    } else if (argument == "--after-hang") {
      options.start.afterHang = true;
    } else if (argument == "--wallpaper" || argument == "--preset" || argument == "--script" ||
               argument == "--start-time" || ui::isWindowOption(argument)) {
      if (i + 1 >= argc) return usage(argument + " needs a value");
      const char* value = argv[++i];
      if (argument == "--wallpaper") {
        options.wallpaper = value;
      } else if (argument == "--preset") {
        const auto preset = platform::commandline::number(value, 1, home::kMaxPreset, true);
        if (!preset) {
          return usage("--preset takes a number from 1 to " + std::to_string(home::kMaxPreset) + ", not \"" + value +
                       "\"");
        }
        options.preset = static_cast<int>(*preset);
      } else if (argument == "--script") {
        options.script = true;
      } else if (argument == "--start-time") {
        options.startTime = platform::commandline::number(value, 0, 4.0e9);
        if (!options.startTime)
          return usage(std::string("--start-time takes seconds since 1970, not \"") + value + "\"");
      } else if (const std::string wrong = ui::readWindowOption(argument, value, options.window); !wrong.empty()) {
        return usage(wrong);
      }
    } else {
      return usage("unknown option \"" + argument + "\"");
    }
  }
  if (options.startTime && !options.script) return usage("--start-time goes with --script");
  return std::nullopt;
}

// The end in order: animation off, the wallpaper gone, what safe mode turned off until the next
// respring on again, the pid file removed, and the runner told, last.
void finish() {
  const auto delegate = runningDelegate.lock();
  if (delegate && delegate->home()) {
    delegate->home()->endInOrder();
  } else {
    home::HomePreferences().endedInOrder();
  }
  home::removeHostPidFile(deviceRoot);
  home::tellRunnerEndingInOrder();
}

// The termination signals are taken by a thread of their own (blocked everywhere else), which
// hands the shutdown to the main thread: the wallpaper is stopped there, between two frames.
void handleTerminationSignals() {
  static sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any other thread exists: they inherit it
  std::thread([] {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) return;
    platform::dispatch::mainQueue()->async([] {
      finish();
      std::fflush(nullptr);
      std::_Exit(0);  // what static objects of plug-ins would do at exit is no business of ours
    });
  }).detach();
}

// A beat each time the main loop gets round to it: a main thread stuck in a plug-in goes silent.
// The timer lives as long as the process.
void beatWhileTheMainLoopTurns() {
  home::heartbeat();
  platform::dispatch::after(home::kHeartbeatSeconds, beatWhileTheMainLoopTurns);
}

// A failed allocation ends the host at once (a plug-in that allocates without end leaves nothing
// to carry on with); its safe-mode mark stays for the next start. No allocation here.
void outOfMemory() {
  static const char message[] = "SpringBoard: out of memory; ending the home screen\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const auto status = parse(argc, argv, options)) return *status;
  std::set_new_handler(outOfMemory);
  home::openHeartbeat();
  home::heartbeat();

  handleTerminationSignals();
  deviceRoot = platform::DevicePath::root();
  std::string why;
  if (const auto running = home::runningHost(deviceRoot, &why); running && running->pid != ::getpid()) {
    platform::log("The home screen of " + deviceRoot + " runs already (pid " + std::to_string(running->pid) + ")");
    return 1;
  }
  if (!home::writeHostPidFile(deviceRoot, &why)) platform::log("Respring will not find this home screen: " + why);

  home::HomePreferences preferences;
  if (options.stock) {
    preferences.setChoice(std::nullopt);
  } else if (options.wallpaper || options.preset) {
    home::WallpaperChoice chosen = options.wallpaper ? home::WallpaperChoice{*options.wallpaper, 1}
                                                     : preferences.choice().value_or(home::WallpaperChoice{});
    if (options.preset) chosen.preset = *options.preset;
    if (chosen.identifier.empty()) {
      platform::log("--preset needs a chosen wallpaper (--wallpaper NAME)");
      home::removeHostPidFile(deviceRoot);
      return 2;
    }
    preferences.setChoice(chosen);
    if (preferences.turnOnAgain(chosen.identifier)) {
      platform::log("Safe mode: \"" + chosen.identifier + "\" is chosen again; it is on");
    }
  }

  // A script's own clock: the screens it takes show the same instant at every run.
  std::optional<platform::dispatch::ManualClock> scriptClock;
  if (options.startTime) scriptClock.emplace(*options.startTime);
  beatWhileTheMainLoopTurns();
  const int status = ui::Application::main(argc, argv, [startOptions = options.start] {
    auto delegate = std::make_shared<home::HomeDelegate>(startOptions);
    runningDelegate = delegate;
    return delegate;
  });
  finish();
  return status;
}
