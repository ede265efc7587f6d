// SpringBoard: the home screen of the simulated device. It runs from the device root
// ("/System/Library/CoreServices/SpringBoard.app/SpringBoard") and shows the chosen procedural
// wallpaper of the installed bundles, or the chosen stock bokeh wallpaper.
//
//   SpringBoard [--wallpaper IDENTIFIER] [--preset N] [--stock] [--plugins-off] [--after-hang]
//               [--script FILE] [--window-origin X,Y]
//
//   --wallpaper, --preset  store the choice (a wallpaper's identifier, its preset from 1) in the
//                          home screen's preferences before starting; --stock stores "no wallpaper"
//                          (the first stock wallpaper; "ProceduralWallpapers" with a preset: that one)
//   --plugins-off          safe mode for this run: no wallpaper bundle is loaded (the runner starts
//                          the home screen so after it kept ending, until the next respring)
//   --after-hang           the home screen before this one hung and was ended (the runner's
//                          watchdog): the wallpaper it was drawing is skipped as one that crashed
//   --script FILE          headless: runs the script's commands (tap, pan, shake, wait, screenshot,
//                          dump) and exits when they end
//   --window-origin X,Y    with a display: where the window goes on the desktop (pixels)
//
// With a display (the device profile's "Display") the home screen is a phone-sized window (mouse =
// touches, a key = shake); without one it runs headless. It keeps its pid file under the device
// root (for respring), refuses to start while the root's home screen runs already, and on SIGTERM,
// SIGINT or SIGHUP switches the wallpaper's animation off and exits with status 0. Started by the
// runner, it beats on the runner's heartbeat socket while its main loop turns (HostProcess.h). Out
// of memory (the runner limits it) it ends at once (SIGABRT), leaving its safe-mode mark.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "device/home/HomeDelegate.h"
#include "device/home/HomePreferences.h"
#include "device/home/HostProcess.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"

namespace {

constexpr double kHeartbeatSeconds = 0.5;

std::string deviceRoot;
std::weak_ptr<home::HomeDelegate> runningDelegate;

int usage() {
  std::fprintf(stderr,
               "usage: SpringBoard [--wallpaper IDENTIFIER] [--preset N] [--stock] [--plugins-off] [--after-hang]"
               " [--script FILE] [--window-origin X,Y]\n");
  return 2;
}

// Animation off, the wallpaper gone, the pid file removed.
void finish() {
  if (auto delegate = runningDelegate.lock()) {
    if (delegate->home()) delegate->home()->stop();
  }
  home::removeHostPidFile(deviceRoot);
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
  platform::dispatch::after(kHeartbeatSeconds, beatWhileTheMainLoopTurns);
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
  std::optional<home::WallpaperChoice> choice;
  std::set_new_handler(outOfMemory);
  home::openHeartbeat();
  home::heartbeat();
  home::HomeScreenController::StartOptions startOptions;
  bool stock = false, choiceGiven = false;
  std::optional<int> preset;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--wallpaper" && hasValue) {
      choice = home::WallpaperChoice{argv[++i], 1};
      choiceGiven = true;
    } else if (argument == "--preset" && hasValue) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || value < 1 || value > 1000) {
        std::fprintf(stderr, "SpringBoard: --preset takes a number from 1 to 1000, not \"%s\"\n", argv[i]);
        return usage();
      }
      preset = static_cast<int>(value);
    } else if (argument == "--stock") {
      stock = choiceGiven = true;
    } else if (argument == "--plugins-off") {
      startOptions.pluginsOff = true;
    } else if (argument == "--after-hang") {
      startOptions.afterHang = true;
    } else if ((argument == "--script" || argument == "--window-origin") && hasValue) {
      ++i;  // the application's own options
    } else {
      return usage();
    }
  }

  handleTerminationSignals();
  deviceRoot = platform::DevicePath::root();
  std::string why;
  if (const auto running = home::runningHost(deviceRoot, &why); running && running->pid != ::getpid()) {
    platform::log("The home screen of " + deviceRoot + " runs already (pid " + std::to_string(running->pid) + ")");
    return 1;
  }
  if (!home::writeHostPidFile(deviceRoot, &why)) platform::log("Respring will not find this home screen: " + why);

  home::HomePreferences preferences;
  if (stock) {
    preferences.setChoice(std::nullopt);
  } else if (choiceGiven || preset) {
    home::WallpaperChoice chosen = choice ? *choice : preferences.choice().value_or(home::WallpaperChoice{});
    if (preset) chosen.preset = *preset;
    if (chosen.identifier.empty()) {
      platform::log("--preset needs a chosen wallpaper (--wallpaper IDENTIFIER)");
      home::removeHostPidFile(deviceRoot);
      return 2;
    }
    preferences.setChoice(chosen);
  }

  beatWhileTheMainLoopTurns();
  const int status = ui::Application::main(argc, argv, [startOptions] {
    auto delegate = std::make_shared<home::HomeDelegate>(startOptions);
    runningDelegate = delegate;
    return delegate;
  });
  finish();
  return status;
}
