/*
 * Keeps the analytics client's state in one process-wide record behind a mutex: the application
 * key, the crash-report switch, the events logged so far and the terminate handler it replaced.
 * logEvent stamps each event with the dispatch wall clock and the current key, appends it as a
 * JSON line to the device's events log and keeps it in memory for events(). Turning crash reports
 * on installs recordTermination as the std::terminate handler the first time. recordTermination
 * writes a crash line if it can take the lock, then runs the previous handler and aborts.
 */
#include "platform/ui/facilities/Analytics.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"

namespace ui {

namespace {

constexpr const char* kEventsLogPath = "/var/mobile/Library/Analytics/events.log";

struct State {
  std::mutex mutex;
  std::string key;
  bool crashReports = false;
  // Set once and never cleared, not even by setCrashReportEnabled(false) or resetForTesting, so
  // this code calls set_terminate at most once per process.
  bool terminateHandlerInstalled = false;
  std::terminate_handler previousHandler = nullptr;
  std::vector<Analytics::Event> events;
};

State& state() {
  static State* s = new State();  // lives until the process ends (the terminate handler uses it)
  return *s;
}

// Appends one line to the events log (called with the state's lock held).
void appendLine(const platform::Dictionary& record) {
  const auto line = platform::toJson(platform::Value(record));
  // A record that fails to serialise is not written at all.
  if (!line) return;
  const std::string path = platform::DevicePath::resolve(kEventsLogPath);
  std::error_code error;
  // A failure here is not checked on its own; it shows up as a failed stream below and is logged
  // then.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << *line << '\n';
  if (!out) platform::log("Analytics: could not write " + path);
}

void recordTermination() {
  State& s = state();
  std::terminate_handler previous = nullptr;
  {
    std::unique_lock lock(s.mutex, std::try_to_lock);  // never wait on a lock while dying
    // When another thread holds the lock, the crash line is dropped; with crash reports off,
    // nothing is written either.
    if (lock.owns_lock() && s.crashReports) {
      appendLine({{"time", platform::dispatch::wallNow()}, {"key", s.key}, {"crash", "terminate"}});
    }
    previous = s.previousHandler;
  }
  // The earlier handler runs first; abort follows because a terminate handler must not return.
  if (previous != nullptr) previous();
  std::abort();
}

}  // namespace

void Analytics::setCrashReportEnabled(bool enabled) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.crashReports = enabled;
  if (enabled && !s.terminateHandlerInstalled) {
    s.terminateHandlerInstalled = true;
    s.previousHandler = std::set_terminate(recordTermination);
  }
}

bool Analytics::crashReportEnabled() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.crashReports;
}

void Analytics::startWithAppKey(std::string key) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.key = std::move(key);
}

std::string Analytics::appKey() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.key;
}

void Analytics::logEvent(std::string name) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The key is whatever startWithAppKey last set, or "" before that.
  Event event{platform::dispatch::wallNow(), s.key, std::move(name)};
  appendLine({{"time", event.time}, {"key", event.key}, {"event", event.event}});
  // The event is kept in memory even when the file write failed.
  s.events.push_back(std::move(event));
}

std::vector<Analytics::Event> Analytics::events() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.events;
}

void Analytics::resetForTesting() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.key.clear();
  // This leaves the installed handler in place; with crashReports false it writes nothing.
  s.crashReports = false;
  s.events.clear();
}

}  // namespace ui
