#pragma once
// How the runner keeps the home screen going, as the phone's launch daemon would: when to start it
// again after it ends, with which options, and when to end it for not answering. Times come from
// the dispatch clock (platform::dispatch::now()), so a test drives it on the manual clock; the
// runner only starts, signals and reaps the processes.
//
// - Restart pause: a home screen that ends within `quickExitSeconds` of its start is started again
//   after a pause that doubles from 1 s up to `longestRestartPause`; otherwise at once.
// - Watchdog: a home screen that has not beaten (HostProcess.h) for `watchdogSeconds` is silent:
//   the runner ends it (SIGKILL). The next start is told so (--after-hang): safe mode then says
//   that the wallpaper it was loading or drawing stopped answering. One started without a
//   heartbeat socket is not watched.
// - An end in order is one the home screen asked for, or respring did: it said so on the heartbeat
//   socket before it exited with status 0 (one without a heartbeat socket cannot say so: status 0
//   is its end in order). Any other end is a fault, an exit with status 0 too.
// - Crash loop: a home screen that ends by a fault (a signal, the watchdog, an exit nobody asked
//   for) `faultsForSafeMode` times within `faultWindowSeconds` is started with the wallpaper
//   plug-ins off (--plugins-off) until it next ends in order (a respring), which switches them on
//   again. (Each fault met while a wallpaper was loading or drawing also counts against that
//   wallpaper, in the home screen's safe mode: HomePreferences.h.)

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct SupervisorSettings {
  double watchdogSeconds = 6;
  int faultsForSafeMode = 3;
  double faultWindowSeconds = 60;
  double quickExitSeconds = 2;
  double longestRestartPause = 8;
};

class HostSupervisor {
 public:
  explicit HostSupervisor(SupervisorSettings settings = {});

  // The home screen was started now; `watched`: it has a heartbeat socket (else no watchdog).
  void started(bool watched = true);
  // A beat came from it.
  void beat();
  // What came on its heartbeat socket (beats and messages, HostProcess.h), in pieces as they come:
  // a beat, and the lines it asks the runner to say on its console, whole.
  std::vector<std::string> received(std::string_view bytes);
  // Whether it has been silent for longer than the watchdog allows.
  bool silent() const;
  // Seconds until it counts as silent (0 when it does); nullopt while none runs.
  std::optional<double> secondsUntilSilent() const;
  // The runner ends the silent home screen; its end is a hang.
  void endingForSilence();

  struct Restart {
    double pause = 0;               // seconds to wait before starting it again
    std::vector<std::string> arguments;  // for the next home screen: --plugins-off, --after-hang
    std::string next;  // what the runner says it does: "starting it again in 1 s", ...
    // Said after the end's status: " without being asked to (a fault)" for an exit with status 0
    // that nobody asked for, else "".
    std::string remark;
  };
  // The home screen ended with `status` (as waitpid gives it): how to start the next one.
  Restart ended(int status);
  // The home screen could not be started: try again after the longest pause.
  Restart notStarted();

  bool pluginsOff() const { return pluginsOff_; }
  const SupervisorSettings& settings() const { return settings_; }

 private:
  SupervisorSettings settings_;
  bool running_ = false;
  bool watched_ = false;
  double startedAt_ = 0;
  double lastBeat_ = 0;
  bool endingForSilence_ = false;
  bool saidInOrder_ = false;  // it said that it ends in order
  std::string message_;       // a message begun on the heartbeat socket, without its line end yet
  double restartPause_ = 0;
  std::deque<double> faults_;  // times of the faults within the window
  bool pluginsOff_ = false;
};

}  // namespace runner
