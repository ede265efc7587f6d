/*
 * Carries out the rules of HostSupervisor.h as a state machine the runner feeds. started opens a
 * run, beat and received move the last beat forward, and secondsUntilSilent and silent read the
 * watchdog from the dispatch clock. ended or notStarted then close the run and say how to start
 * the next. The fault times, the restart pause and the plug-ins switch outlive each run; started
 * resets the rest.
 */
#include "device/runner/HostSupervisor.h"

#include <sys/wait.h>

#include <algorithm>

#include "device/home/HostProcess.h"
#include "platform/dispatch/Dispatch.h"

namespace runner {

namespace {

// Truncates toward zero: 7.9 s reads "7".
std::string whole(double seconds) { return std::to_string(static_cast<long long>(seconds)); }

}  // namespace

HostSupervisor::HostSupervisor(SupervisorSettings settings) : settings_(settings) {}

void HostSupervisor::started(bool watched) {
  running_ = true;
  watched_ = watched;
  endingForSilence_ = saidInOrder_ = false;
  message_.clear();
  startedAt_ = lastBeat_ = platform::dispatch::now();
}

void HostSupervisor::beat() {
  if (running_) lastBeat_ = platform::dispatch::now();
}

std::vector<std::string> HostSupervisor::received(std::string_view bytes) {
  std::vector<std::string> lines;
  if (bytes.empty()) return lines;
  beat();
  for (const char c : bytes) {
    // A dot is skipped only at a message's start; one inside a message is kept.
    if (message_.empty() && c == '.') continue;  // a beat (no message begins with one)
    if (c != '\n') {
      // Characters past the longest length are dropped, but the newline still ends the message, so
      // an overlong one is cut short rather than split.
      if (message_.size() < home::kLongestRunnerMessage) message_ += c;
      continue;
    }
    if (message_ == home::kEndingInOrderMessage) {
      saidInOrder_ = true;
    } else if (message_.starts_with(home::kRunnerLinePrefix)) {
      lines.push_back(message_.substr(std::string_view(home::kRunnerLinePrefix).size()));
    }
    message_.clear();
  }
  return lines;
}

std::optional<double> HostSupervisor::secondsUntilSilent() const {
  if (!running_ || !watched_ || endingForSilence_) return std::nullopt;
  // With a 6 s watchdog and the last beat at 10, this gives 3 at 13 and 0 at 17 (clamped).
  return std::max(0.0, lastBeat_ + settings_.watchdogSeconds - platform::dispatch::now());
}

bool HostSupervisor::silent() const {
  const auto left = secondsUntilSilent();
  return left && *left <= 0;
}

void HostSupervisor::endingForSilence() { endingForSilence_ = true; }

HostSupervisor::Restart HostSupervisor::ended(int status) {
  const double now = platform::dispatch::now();
  const bool hung = endingForSilence_;
  const bool exitedWithZero = !hung && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  running_ = endingForSilence_ = false;
  Restart restart;
  std::string plugins;
  // Only a watched home screen can say it ends in order; an unwatched one's status 0 counts as in
  // order.
  if (exitedWithZero && !saidInOrder_ && watched_) restart.remark = " without being asked to (a fault)";
  if (exitedWithZero && restart.remark.empty()) {  // in order: a respring
    faults_.clear();
    if (pluginsOff_) plugins = " with the wallpaper plug-ins on";
    pluginsOff_ = false;
  } else {
    faults_.push_back(now);
    while (!faults_.empty() && faults_.front() < now - settings_.faultWindowSeconds) faults_.pop_front();
    // This switches the plug-ins off once; faults while they are off fall through to the pause
    // below.
    if (!pluginsOff_ && static_cast<int>(faults_.size()) >= settings_.faultsForSafeMode) {
      pluginsOff_ = true;
      restartPause_ = 0;  // a start of another kind: no pause
      restart.next = "it ended " + std::to_string(faults_.size()) + " times within " +
                     whole(settings_.faultWindowSeconds) +
                     " s: starting it with the wallpaper plug-ins off until the next respring";
    }
  }
  if (restart.next.empty()) {
    const bool quick = now - startedAt_ < settings_.quickExitSeconds;
    // Quick ends give pauses of 1, 2, 4, 8, 8 s; an end after quickExitSeconds resets the pause to
    // 0.
    restartPause_ = quick ? std::min(settings_.longestRestartPause, std::max(1.0, restartPause_ * 2)) : 0;
    restart.pause = restartPause_;
    restart.next = "starting it again" + plugins + (restart.pause > 0 ? " in " + whole(restart.pause) + " s" : "");
  }
  if (pluginsOff_) restart.arguments.push_back("--plugins-off");
  if (hung) restart.arguments.push_back("--after-hang");
  return restart;
}

HostSupervisor::Restart HostSupervisor::notStarted() {
  running_ = endingForSilence_ = false;
  // The pause is left at its longest, so a quick end after the next start stays capped there.
  restartPause_ = settings_.longestRestartPause;
  Restart restart;
  restart.pause = restartPause_;
  restart.next = "trying again in " + whole(restart.pause) + " s";
  if (pluginsOff_) restart.arguments.push_back("--plugins-off");
  return restart;
}

}  // namespace runner
