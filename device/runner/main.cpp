// run-device: the simulated device (what `make run` starts).
//
//   run-device [--root DIR] [--no-prepare] [--package-rate BYTES] [APPLICATION ARGUMENTS ...]
//   run-device prepare [--root DIR]
//
// Prepares the device root (DIR, else $TAPESTRA_DEVICE_ROOT, else ./device-root) from the build tree
// this program lies in: the platform library in the device's frameworks folder, the home screen,
// respring, the application bundle, the folders and a default profile. Then it starts the
// catalogue service on the port of the application's "CatalogueURL" setting (signing its package
// answers with the build's key, keys/catalogue-signing.key; --package-rate sends packages no faster
// than that many bytes a second, so that a download can be watched), the home screen
// (SpringBoard, started again whenever it exits: respring is "/usr/bin/respring" of the device) and
// the application through its launcher, with the arguments given (for example --script FILE).
// With a display ($DISPLAY) the application and the home screen are two windows side by side;
// without one they run headless and write their screens under the device root.
//
// It ends when the application ends (with the application's status) or on Ctrl-C (status 0),
// ending everything it started. `prepare` only prepares the root; --no-prepare starts the root as
// it stands. A device.plist that is not a property list stops it with a one-line error.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/home/HostProcess.h"
#include "device/runner/DeviceRoot.h"
#include "device/runner/Processes.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr double kCatalogueStartSeconds = 5;
constexpr double kStopPatience = 5;
constexpr double kQuickExitSeconds = 2;     // a home screen that ends sooner is started again after a pause
constexpr double kLongestRestartPause = 8;
constexpr int kWindowGap = 20;              // pixels between the two windows

struct Options {
  bool prepareOnly = false;
  bool prepare = true;
  std::string root;
  std::string packageRate;  // bytes a second; "" for full speed
  std::vector<std::string> appArguments;
};

int usage() {
  std::fprintf(stderr,
               "usage: run-device [--root DIR] [--no-prepare] [--package-rate BYTES] [APPLICATION ARGUMENTS ...]\n"
               "       run-device prepare [--root DIR]\n");
  return 2;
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

class Device {
 public:
  Device(std::string root, std::string build, std::string packageRate)
      : root_(std::move(root)), build_(std::move(build)), packageRate_(std::move(packageRate)) {}

  int run(const std::vector<std::string>& appArguments);

 private:
  bool startCatalogue();
  void startHome();
  void stopAll();
  // Handles one ended child; false when the device should stop (the application ended).
  bool childEnded(pid_t pid, int status);

  std::string root_, build_, packageRate_;
  bool display_ = false;
  int screenWidthPixels_ = 640;
  pid_t catalogue_ = -1, home_ = -1, app_ = -1;
  int appStatus_ = 0;
  SteadyClock::time_point homeStarted_;
  double restartPause_ = 0;
  std::optional<SteadyClock::time_point> restartAt_;
};

bool Device::startCatalogue() {
  std::string why;
  const auto port = runner::cataloguePort(root_, why);
  if (!port) {
    say("no local catalogue service: " + why);
    return true;
  }
  const std::string log = root_ + "/var/log/catalogue.log";
  std::ofstream(log, std::ios::trunc).close();
  runner::Launch launch{build_ + "/device/catalogue/catalogue-service",
                        {"--root", root_, "--packages", build_ + "/packages", "--port", std::to_string(*port)},
                        {},
                        log};
  // The build's own signing key, when the build made one (the application's public key is its half).
  const std::string signingKey = build_ + "/keys/catalogue-signing.key";
  std::error_code missing;
  if (fs::is_regular_file(signingKey, missing)) {
    launch.arguments.insert(launch.arguments.end(), {"--signing-key", signingKey});
  }
  if (!packageRate_.empty()) launch.arguments.insert(launch.arguments.end(), {"--package-rate", packageRate_});
  std::string error;
  catalogue_ = runner::startProcess(launch, error);
  if (catalogue_ < 0) return fail(error), false;
  const auto started = SteadyClock::now();
  while (secondsSince(started) < kCatalogueStartSeconds) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("listening on") != std::string::npos) {
      say("catalogue service on http://127.0.0.1:" + std::to_string(*port) + " (log " + log + ")");
      return true;
    }
    int status = 0;
    if (::waitpid(catalogue_, &status, WNOHANG) == catalogue_) {
      catalogue_ = -1;
      fail("the catalogue service did not start: " + lastLine(log));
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
  runner::Launch launch{root_ + home::kHostExecutable, {}, {{"TAPESTRA_DEVICE_ROOT", root_}},
                        root_ + "/var/log/SpringBoard.log"};
  if (display_) {
    launch.arguments = {"--window-origin", std::to_string(screenWidthPixels_ + kWindowGap) + ",0"};
  }
  std::string error;
  home_ = runner::startProcess(launch, error);
  homeStarted_ = SteadyClock::now();
  if (home_ < 0) {
    fail(error);
    restartPause_ = kLongestRestartPause;
    restartAt_ = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                          std::chrono::duration<double>(restartPause_));
  }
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
    const bool quick = secondsSince(homeStarted_) < kQuickExitSeconds;
    restartPause_ = quick ? std::min(kLongestRestartPause, std::max(1.0, restartPause_ * 2)) : 0;
    say("the home screen " + runner::describeStatus(status) + "; starting it again" +
        (restartPause_ > 0 ? " in " + std::to_string(static_cast<int>(restartPause_)) + " s" : ""));
    restartAt_ = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                          std::chrono::duration<double>(restartPause_));
    return true;
  }
  if (pid == catalogue_) {
    catalogue_ = -1;
    say("the catalogue service " + runner::describeStatus(status) + " (log " + root_ + "/var/log/catalogue.log)");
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
  std::optional<platform::Dictionary> profile;
  if (runner::readProfile(root_, profile).ok && profile) {
    const platform::Value* width = profile->find("ScreenWidth");
    screenWidthPixels_ = static_cast<int>((width != nullptr ? width->realOr(320) : 320) * 2);
  }

  // Signals come through a descriptor; the children get an empty mask back (Processes.cpp).
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  ::sigprocmask(SIG_BLOCK, &signals, nullptr);
  const int signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC);
  if (signalFd < 0) return fail(std::string("signalfd: ") + std::strerror(errno));

  if (!startCatalogue()) {
    stopAll();
    return 1;
  }
  std::ofstream(root_ + "/var/log/SpringBoard.log", std::ios::trunc).close();  // one run's log; restarts append
  startHome();
  runner::Launch app{root_ + "/Applications/Tapestra.app/Vorpex", appArguments, {}, {}};
  if (display_) app.arguments.insert(app.arguments.begin(), {"--window-origin", "0,0"});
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
    int timeout = -1;
    if (restartAt_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*restartAt_ - SteadyClock::now());
      timeout = static_cast<int>(std::max<long long>(0, left.count()));
    }
    pollfd descriptor{signalFd, POLLIN, 0};
    const int ready = ::poll(&descriptor, 1, timeout);
    if (ready == 0 && restartAt_) {
      startHome();
      continue;
    }
    if (ready < 0) continue;  // EINTR
    signalfd_siginfo info{};
    if (::read(signalFd, &info, sizeof info) != sizeof info) continue;
    if (info.ssi_signo != SIGCHLD) {
      say("stopping");
      break;
    }
    int status = 0;
    for (pid_t pid; (pid = ::waitpid(-1, &status, WNOHANG)) > 0;) {
      if (!childEnded(pid, status)) {
        exitStatus = appStatus_;
        running = false;
      }
    }
  }
  stopAll();
  ::close(signalFd);
  say("stopped");
  return exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int i = 1;
  if (i < argc && std::strcmp(argv[i], "prepare") == 0) {
    options.prepareOnly = true;
    ++i;
  }
  for (; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--root" && i + 1 < argc) {
      options.root = argv[++i];
    } else if (argument == "--no-prepare" && !options.prepareOnly) {
      options.prepare = false;
    } else if (argument == "--package-rate" && i + 1 < argc && !options.prepareOnly) {
      options.packageRate = argv[++i];
    } else if (options.prepareOnly) {
      return usage();
    } else {
      options.appArguments.assign(argv + i, argv + argc);  // the rest is the application's
      break;
    }
  }

  const std::string root = absoluteRoot(options.root);
  const std::string build = buildFolder();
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
  Device device(root, build, options.packageRate);
  return device.run(options.appArguments);
}
