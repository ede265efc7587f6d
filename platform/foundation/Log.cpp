/*
 * Writes each console line either to standard error or to a sink set by setLogSink, holding one
 * recursive mutex for the whole call. A single Console, made on first use and never freed, holds
 * the sink and the process name. The prefix is built only when no sink is set. logf and format
 * format printf-style through vformat, which tries a stack buffer first.
 */
#include "platform/foundation/Log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace platform {
namespace {

struct Console {
  std::recursive_mutex mutex;  // a sink may log again from inside its call
  LogSink sink;
  // Set from the GNU short name of the executable until setProcessName replaces it.
  std::string processName = program_invocation_short_name;
};

Console& console() {
  static Console* instance = new Console;  // kept alive for logging during static destruction
  return *instance;
}

// "2026-12-12 18:20:01.123 Example[4242:4243] " in local time.
std::string prefix(const std::string& processName) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  char ids[64];
  std::snprintf(ids, sizeof ids, "[%d:%ld] ", static_cast<int>(getpid()), static_cast<long>(syscall(SYS_gettid)));
  // Adding 1000 pads the milliseconds to three digits: 7 becomes "1007", then "007".
  return std::string(stamp) + "." + std::to_string(1000 + millis).substr(1) + " " + processName + ids;
}

}  // namespace

// Needs two passes only for long texts: a 600-character result gets needed = 600, which does not
// fit the 512-byte buffer, so it is formatted again into a string of exactly that size. Each pass
// uses its own va_copy, so `args` itself is never consumed.
std::string vformat(const char* fmt, va_list args) {
  char stack[512];
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(stack, sizeof stack, fmt, copy);
  va_end(copy);
  if (needed < 0) return {};
  if (static_cast<std::size_t>(needed) < sizeof stack) return std::string(stack, static_cast<std::size_t>(needed));
  std::string result(static_cast<std::size_t>(needed), '\0');
  va_copy(copy, args);
  std::vsnprintf(result.data(), result.size() + 1, fmt, copy);
  va_end(copy);
  return result;
}

void log(std::string_view text) {
  Console& c = console();
  std::lock_guard lock(c.mutex);
  if (c.sink) {
    const LogSink sink = c.sink;  // the sink may replace itself while it runs
    sink(text);
    return;
  }
  std::string line = prefix(c.processName);
  line.append(text);
  line.push_back('\n');
  // One write a line so that lines of several processes sharing the console do not interleave.
  const char* p = line.data();
  std::size_t left = line.size();
  // Repeats the write after a partial write or an interruption by a signal. It stops silently on
  // any other error.
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void logf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = vformat(fmt, args);
  va_end(args);
  log(text);
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = vformat(fmt, args);
  va_end(args);
  return text;
}

// Takes the same mutex as log, so a sink is never swapped in the middle of another thread's line.
LogSink setLogSink(LogSink sink) {
  Console& c = console();
  std::lock_guard lock(c.mutex);
  LogSink previous = std::move(c.sink);
  c.sink = std::move(sink);
  return previous;
}

void setProcessName(std::string name) {
  Console& c = console();
  std::lock_guard lock(c.mutex);
  c.processName = std::move(name);
}

}  // namespace platform
