// run-device: the simulated device (what `make run` starts). Its command line is kUsage below;
// --help prints it, and a command line it cannot take ends it with the usage and status 2 before
// anything is made (not even the device root's folder).
//
// Prepares the device root (DIR, else $TAPESTRA_DEVICE_ROOT, else ./device-root) from the build tree
// this program lies in: the platform library in the device's frameworks folder, the home screen,
// respring, the application bundle, the folders and a default profile. Then it starts the
// catalogue service on the port of the application's "CatalogueURL" setting (signing its package
// answers with the build's key, keys/catalogue-signing.key; --package-rate sends packages no faster
// than that many bytes a second, so that a download can be watched), the home screen
// (SpringBoard, started again whenever it exits: respring is "/usr/bin/respring" of the device) and
// the application through its launcher, with --script FILE and the arguments after "--".
// The home screen is watched (HostSupervisor.h): one silent for --watchdog seconds (default 6,
// at least 2) is ended and started again with --after-hang; one that keeps ending is started with
// --plugins-off (the wallpaper plug-ins off) until the next respring; its data is limited to
// --host-memory megabytes (default 3072; at least what it needs with its heaviest wallpaper), so
// that a plug-in that allocates without end ends it instead of the machine's memory.
// One runner a device root (RootLock.h): a second one refuses, naming the first one's pid. The
// programs' logs (DeviceLogs.h) that cannot be written stop nothing; the catalogue service counts
// as started once it answers on its port.
// With a display ($DISPLAY) the application and the home screen are two windows side by side
// (--window-column 1/2 and 2/2), at a scale that fits both on the desktop or the one of
// --window-scale; without one they run headless and write their screens under the device root.
//
// It ends when the application ends (with the application's status) or on Ctrl-C (status 0),
// ending everything it started and whatever that started (Processes.h). `prepare` only prepares
// the root; --no-prepare starts the root as it stands. A device.plist that is not a property list
// (or no regular file) stops it with a one-line error.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/home/HostProcess.h"
#include "device/runner/DeviceLogs.h"
#include "device/runner/DeviceRoot.h"
#include "device/runner/HostSupervisor.h"
#include "device/runner/Processes.h"
#include "device/runner/RootLock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/CommandLine.h"
#include "platform/foundation/Log.h"
#include "platform/ui/WindowOptions.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr double kCatalogueStartSeconds = 5;
constexpr double kStopPatience = 5;
constexpr std::uint64_t kDefaultHostMemoryMegabytes = 3072;
// The least data limit the home screen can run with: what it needed with its heaviest wallpaper
// (the camera's: 263 MB, 20 threads, 8 of them the dispatch pool's) with room to spare, and more
// for each thread of the pool beyond 8 (one a processor): its stack and what it allocates. Below
// that it cannot start its threads, or aborts.
constexpr std::uint64_t kLeastHostMemoryMegabytes = 256;
constexpr std::uint64_t kHostMemoryPerProcessor = 16;
// A watchdog shorter than a few heartbeats ends home screens that answer.
constexpr double kLeastWatchdogSeconds = 4 * home::kHeartbeatSeconds;
constexpr int kMostHeartbeatReads = 64;     // of 4096 bytes each, at one time

struct Options {
  bool prepareOnly = false;
  bool prepare = true;
  std::string root;
  std::string packageRate;  // bytes a second; "" for full speed
  std::string windowScale;  // desktop pixels a point; "" for the scale that fits
  runner::SupervisorSettings supervision;
  std::uint64_t hostMemoryMegabytes = kDefaultHostMemoryMegabytes;
  std::vector<std::string> appArguments;
};

constexpr const char* kUsage =
    "usage: run-device [--root DIR] [--no-prepare] [--package-rate BYTES] [--watchdog SECONDS]\n"
    "                  [--host-memory MB] [--window-scale S] [--script FILE]\n"
    "                  [-- APPLICATION ARGUMENTS ...]\n"
    "       run-device prepare [--root DIR]\n"
    "       run-device --help\n"
    "\n"
    "Prepares the device root and starts the simulated device: the local catalogue service, the\n"
    "home screen (SpringBoard) and the application Tapestra through its launcher Vorpex. It ends\n"
    "with the application (and its status), or on Ctrl-C.\n"
    "\n"
    "  prepare                only prepare the device root, start nothing\n"
    "  --root DIR             the device root (default: $TAPESTRA_DEVICE_ROOT, else ./device-root)\n"
    "  --no-prepare           start the device root as it stands\n"
    "  --package-rate BYTES   the catalogue serves packages at most that many bytes a second\n"
    "  --watchdog SECONDS     a home screen silent that long is ended and started again\n"
    "                         with --after-hang (default 6, at least 2: four of its heartbeats)\n"
    "  --host-memory MB       the home screen's data limit (default 3072), at least what it needs\n"
    "                         with its heaviest wallpaper: {least} megabytes here (256, and 16 for\n"
    "                         each processor, counting at least 8)\n"
    "  --window-scale S       with a display: the two windows' desktop pixels a point, from 0.25\n"
    "                         to 4 (default: 2 where both fit the desktop side by side, else 1,\n"
    "                         else less); handed to the application and the home screen\n"
    "  --script FILE          the application runs the script headless (Tapestra --help) and the\n"
    "                         device ends with it\n"
    "  -- ARGUMENTS ...       the rest goes to the application as it is\n"
    "  --help                 print this and exit\n"
    "\n"
    "A home screen that ends by a fault 3 times within 60 s is started with --plugins-off (no\n"
    "wallpaper plug-in) until the next respring (SpringBoard --help).\n";

std::uint64_t leastHostMemoryMegabytes() {
  return kLeastHostMemoryMegabytes + kHostMemoryPerProcessor * std::max(8u, std::thread::hardware_concurrency());
}

// --help: the usage (status 0); else what is wrong, with the usage (status 2).
int usage(const std::string& complaint = {}) {
  std::string text = kUsage;
  const std::string least = "{least}";
  text.replace(text.find(least), least.size(), std::to_string(leastHostMemoryMegabytes()));
  return platform::commandline::answerWithUsage("run-device", text, complaint);
}

void say(const std::string& line) {
  std::printf("run-device: %s\n", line.c_str());
  std::fflush(stdout);
}

int fail(const std::string& line) {
  std::fprintf(stderr, "run-device: %s\n", line.c_str());
  return 1;
}

// The build tree: this program lies in "<build>/device/runner/".
std::string buildFolder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return self.parent_path().parent_path().parent_path().string();
}

std::string absoluteRoot(std::string root) {
  if (root.empty()) {
    const char* variable = std::getenv("TAPESTRA_DEVICE_ROOT");
    root = variable != nullptr && *variable != '\0' ? variable : "device-root";
  }
  std::error_code error;
  fs::create_directories(root, error);
  const fs::path canonical = fs::weakly_canonical(fs::absolute(root), error);
  return canonical.string();
}

std::string lastLine(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

double secondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// A positive number of the option's kind, or nullopt.
std::optional<double> positiveNumber(const char* text) {
  const auto value = platform::commandline::number(text, 0, 1e9);
  return value && *value > 0 ? value : std::nullopt;
}

class Device {
 public:
  Device(std::string root, std::string build, const Options& options)
      : root_(std::move(root)), build_(std::move(build)), packageRate_(options.packageRate),
        windowScale_(options.windowScale), supervisor_(options.supervision),
        hostMemory_(options.hostMemoryMegabytes << 20), logs_(root_ + "/var/log", say) {}

  int run(const std::vector<std::string>& appArguments);

 private:
  bool startCatalogue();
  void startHome();
  // Takes what the home screen sent on the heartbeat socket; ends it when it has been silent too long.
  void watchHome(bool readable);
  // Takes all the heartbeat socket holds (beats, lines to say, the word that it ends in order).
  void readHeartbeat();
  void closeHeartbeat();
  void restartHomeAfter(const runner::HostSupervisor::Restart& restart);
  void stopAll();
  // Handles one ended child; false when the device should stop (the application ended).
  bool childEnded(pid_t pid, int status);
  // With a display: the window options of a program whose window is the column-th of the two.
  std::vector<std::string> windowArguments(int column) const;

  std::string root_, build_, packageRate_, windowScale_;
  bool display_ = false;
  pid_t catalogue_ = -1, home_ = -1, app_ = -1;
  int appStatus_ = 0;
  runner::HostSupervisor supervisor_;
  std::uint64_t hostMemory_;
  runner::DeviceLogs logs_;
  int heartbeat_ = -1;                       // the runner's end of the home screen's heartbeat socket
  std::vector<std::string> homeArguments_;  // for the next start: the supervisor's
  std::optional<double> restartAt_;          // on the dispatch clock
};

bool Device::startCatalogue() {
  std::string why;
  const auto port = runner::cataloguePort(root_, why);
  if (!port) {
    say("no local catalogue service: " + why);
    return true;
  }
  const std::string log = logs_.path("catalogue.log");
  runner::Launch launch{build_ + "/device/catalogue/catalogue-service",
                        {"--root", root_, "--packages", build_ + "/packages", "--port", std::to_string(*port)},
                        {},
                        logs_.output("catalogue.log")};
  // The build's own signing key, when the build made one (the application's public key is its half).
  const std::string signingKey = build_ + "/keys/catalogue-signing.key";
  std::error_code missing;
  if (fs::is_regular_file(signingKey, missing)) {
    launch.arguments.insert(launch.arguments.end(), {"--signing-key", signingKey});
  }
  if (!packageRate_.empty()) launch.arguments.insert(launch.arguments.end(), {"--package-rate", packageRate_});
  // What answers on the port before the service runs is not the service (which then cannot listen).
  const bool taken = runner::portAnswers(*port);
  std::string error;
  catalogue_ = runner::startProcess(launch, error);
  if (catalogue_ < 0) return fail(error), false;
  const auto started = SteadyClock::now();
  while (secondsSince(started) < kCatalogueStartSeconds) {
    if (!taken && runner::portAnswers(*port)) {
      say("catalogue service on http://127.0.0.1:" + std::to_string(*port) + " (log " + log + ")");
      return true;
    }
    int status = 0;
    if (::waitpid(catalogue_, &status, WNOHANG) == catalogue_) {
      catalogue_ = -1;
      const std::string last = lastLine(log);
      fail("the catalogue service did not start: " + (last.empty() ? runner::describeStatus(status) : last));
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  fail("the catalogue service did not start within " + std::to_string(static_cast<int>(kCatalogueStartSeconds)) +
       " s (log " + log + ")");
  return false;
}

void Device::startHome() {
  restartAt_.reset();
  closeHeartbeat();
  runner::Launch launch{root_ + home::kHostExecutable, homeArguments_, {{"TAPESTRA_DEVICE_ROOT", root_}},
                        logs_.output("SpringBoard.log")};
  const std::vector<std::string> window = windowArguments(2);
  launch.arguments.insert(launch.arguments.end(), window.begin(), window.end());
  int ends[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
    heartbeat_ = ends[0];
    launch.inheritedDescriptor = ends[1];
    launch.environment.emplace_back(home::kHeartbeatVariable, std::to_string(ends[1]));
  } else {
    say(std::string("no watchdog for the home screen: socketpair: ") + std::strerror(errno));
  }
  launch.memoryLimit = hostMemory_;
  std::string error;
  home_ = runner::startProcess(launch, error);
  if (ends[1] >= 0) ::close(ends[1]);
  if (home_ < 0) {
    const runner::HostSupervisor::Restart restart = supervisor_.notStarted();
    fail(error + "; " + restart.next);
    closeHeartbeat();
    restartHomeAfter(restart);
    return;
  }
  supervisor_.started(heartbeat_ >= 0);
}

std::vector<std::string> Device::windowArguments(int column) const {
  if (!display_) return {};
  std::vector<std::string> arguments{"--window-column", std::to_string(column) + "/2"};
  if (!windowScale_.empty()) arguments.insert(arguments.end(), {"--window-scale", windowScale_});
  return arguments;
}

void Device::closeHeartbeat() {
  if (heartbeat_ >= 0) ::close(heartbeat_);
  heartbeat_ = -1;
}

void Device::readHeartbeat() {
  // A bounded number of reads: something that writes there without end cannot hold the runner.
  for (int reads = 0; reads < kMostHeartbeatReads && heartbeat_ >= 0; ++reads) {
    char bytes[4096];
    const ssize_t count = ::recv(heartbeat_, bytes, sizeof bytes, MSG_DONTWAIT);
    if (count > 0) {
      for (const std::string& line : supervisor_.received({bytes, static_cast<std::size_t>(count)})) {
        say("the home screen says: " + line);
      }
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // all read
    closeHeartbeat();  // the home screen has gone; its end comes as SIGCHLD
  }
}

void Device::watchHome(bool readable) {
  if (readable) readHeartbeat();
  if (home_ > 0 && supervisor_.silent()) {
    say(platform::format("the home screen did not answer for %g s; ending it", supervisor_.settings().watchdogSeconds));
    supervisor_.endingForSilence();
    ::kill(-home_, SIGKILL);
  }
}

void Device::restartHomeAfter(const runner::HostSupervisor::Restart& restart) {
  homeArguments_ = restart.arguments;
  restartAt_ = platform::dispatch::now() + restart.pause;
}

bool Device::childEnded(pid_t pid, int status) {
  if (pid == app_) {
    app_ = -1;
    appStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    say("the application " + runner::describeStatus(status));
    return false;
  }
  if (pid == home_) {
    home_ = -1;
    readHeartbeat();  // its last words: whether it ends in order
    closeHeartbeat();
    const runner::HostSupervisor::Restart restart = supervisor_.ended(status);
    say("the home screen " + runner::describeStatus(status) + restart.remark + "; " + restart.next);
    restartHomeAfter(restart);
    return true;
  }
  if (pid == catalogue_) {
    catalogue_ = -1;
    say("the catalogue service " + runner::describeStatus(status) + " (log " + logs_.path("catalogue.log") + ")");
  }
  return true;
}

void Device::stopAll() {
  std::vector<pid_t> running;
  for (pid_t pid : {app_, home_, catalogue_}) {
    if (pid > 0) running.push_back(pid);
  }
  runner::stopProcesses(running, kStopPatience);
  app_ = home_ = catalogue_ = -1;
}

int Device::run(const std::vector<std::string>& appArguments) {
  const char* display = std::getenv("DISPLAY");
  display_ = display != nullptr && *display != '\0';
  if (const runner::Result result = runner::setProfileDisplay(root_, display_ ? display : ""); !result.ok) {
    return fail(result.error);
  }

  // Signals come through a descriptor; the children get an empty mask back (Processes.cpp).
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  ::sigprocmask(SIG_BLOCK, &signals, nullptr);
  const int signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC);
  if (signalFd < 0) return fail(std::string("signalfd: ") + std::strerror(errno));
  runner::adoptOrphans();  // what a program of the device leaves behind is ended with it

  if (!startCatalogue()) {
    stopAll();
    return 1;
  }
  startHome();
  runner::Launch app{root_ + "/Applications/Tapestra.app/Vorpex", appArguments, {}, {}};
  const std::vector<std::string> window = windowArguments(1);
  app.arguments.insert(app.arguments.begin(), window.begin(), window.end());
  std::string error;
  app_ = runner::startProcess(app, error);
  if (app_ < 0) {
    stopAll();
    return fail(error);
  }

  say("device root " + root_);
  say("logs " + root_ + "/var/log (SpringBoard.log, catalogue.log); the application's console follows here");
  const bool scripted = std::find(appArguments.begin(), appArguments.end(), "--script") != appArguments.end();
  if (display_) {
    say("the application and the home screen are windows on display " + std::string(display));
  } else if (scripted) {
    say("headless: the script's screenshots go to the script's folder");
  } else {
    say("headless: screenshots of the screens, refreshed every second: " + root_ +
        "/var/mobile/Media/Screenshots (Tapestra.png, SpringBoard.png)");
  }
  say("respring: " + root_ + "/usr/bin/respring; Ctrl-C stops the device");

  int exitStatus = 0;
  for (bool running = true; running;) {
    std::optional<double> wake = restartAt_ ? std::optional(*restartAt_ - platform::dispatch::now()) : std::nullopt;
    if (const auto silentIn = supervisor_.secondsUntilSilent()) wake = std::min(wake.value_or(*silentIn), *silentIn);
    const int timeout = wake ? static_cast<int>(std::ceil(std::clamp(*wake, 0.0, 3600.0) * 1000)) : -1;
    pollfd descriptors[2] = {{signalFd, POLLIN, 0}, {heartbeat_, POLLIN, 0}};
    const int ready = ::poll(descriptors, heartbeat_ >= 0 ? 2 : 1, timeout);
    if (ready < 0) continue;  // EINTR
    watchHome(heartbeat_ >= 0 && descriptors[1].revents != 0);
    if (restartAt_ && platform::dispatch::now() >= *restartAt_ && home_ < 0) {
      startHome();
      continue;
    }
    if ((descriptors[0].revents & POLLIN) == 0) continue;
    signalfd_siginfo info{};
    if (::read(signalFd, &info, sizeof info) != sizeof info) continue;
    if (info.ssi_signo != SIGCHLD) {
      say("stopping");
      break;
    }
    bool reaped = false;
    while (const auto ended = runner::reapEnded()) {
      reaped = true;
      if (!childEnded(ended->pid, ended->status)) {
        exitStatus = appStatus_;
        running = false;
      }
    }
    if (reaped) runner::endLeftovers({app_, home_, catalogue_});
  }
  stopAll();
  ::close(signalFd);
  say("stopped");
  return exitStatus;
}

// Reads the command line; a status to end with when it is not one to start the device with.
std::optional<int> parse(int argc, char** argv, Options& options) {
  int i = 1;
  if (i < argc && std::strcmp(argv[i], "prepare") == 0) {
    options.prepareOnly = true;
    ++i;
  }
  for (; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help") return usage();
    if (argument == "--") {
      if (options.prepareOnly) return usage("prepare starts no application");
      options.appArguments.insert(options.appArguments.end(), argv + i + 1, argv + argc);
      break;
    }
    const bool takesValue = argument == "--root" || argument == "--package-rate" || argument == "--watchdog" ||
                            argument == "--host-memory" || argument == "--window-scale" || argument == "--script";
    if (!takesValue && argument != "--no-prepare") return usage("unknown option \"" + argument + "\"");
    if (options.prepareOnly && argument != "--root") return usage("prepare takes only --root");
    if (!takesValue) {
      options.prepare = false;
      continue;
    }
    if (i + 1 >= argc) return usage(argument + " needs a value");
    const char* value = argv[++i];
    if (argument == "--root") {
      options.root = value;
    } else if (argument == "--package-rate") {
      if (!platform::commandline::number(value, 0, 1e15, true)) {
        return usage("--package-rate takes a whole number of bytes, not \"" + std::string(value) + "\"");
      }
      options.packageRate = value;
    } else if (argument == "--watchdog") {
      const auto seconds = positiveNumber(value);
      if (!seconds) return usage("--watchdog takes a number of seconds, not \"" + std::string(value) + "\"");
      if (*seconds < kLeastWatchdogSeconds) {
        return usage(platform::format(
            "--watchdog takes at least %g seconds (four of the home screen's heartbeats), not \"%s\"",
            kLeastWatchdogSeconds, value));
      }
      options.supervision.watchdogSeconds = *seconds;
    } else if (argument == "--host-memory") {
      const auto megabytes = positiveNumber(value);
      if (!megabytes || *megabytes > (1 << 24)) {
        return usage("--host-memory takes a number of megabytes, not \"" + std::string(value) + "\"");
      }
      if (*megabytes < static_cast<double>(leastHostMemoryMegabytes())) {
        return usage("--host-memory takes at least " + std::to_string(leastHostMemoryMegabytes()) +
                     " megabytes (what the home screen needs with its heaviest wallpaper), not \"" + value + "\"");
      }
      options.hostMemoryMegabytes = static_cast<std::uint64_t>(*megabytes);
    } else if (argument == "--window-scale") {
      ui::WindowOptions window;
      if (const std::string wrong = ui::readWindowOption(argument, value, window); !wrong.empty()) return usage(wrong);
      options.windowScale = value;
    } else {
      options.appArguments.insert(options.appArguments.end(), {argument, value});
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const auto status = parse(argc, argv, options)) return *status;

  const std::string root = absoluteRoot(options.root);
  const std::string build = buildFolder();
  const runner::RootLock lock(root);  // held until the device has ended
  if (!lock.held()) return fail(lock.error());
  std::string why;
  if (const auto running = home::runningHost(root, &why)) {
    return fail("the device root " + root + " is in use: its home screen runs (pid " + std::to_string(running->pid) + ")");
  }
  if (options.prepare) {
    if (const runner::Result result = runner::prepareDeviceRoot(root, build); !result.ok) return fail(result.error);
  } else {
    std::optional<platform::Dictionary> profile;
    if (const runner::Result result = runner::readProfile(root, profile); !result.ok) return fail(result.error);
  }
  if (options.prepareOnly) {
    say("prepared " + root);
    return 0;
  }
  Device device(root, build, options);
  return device.run(options.appArguments);
}
