#pragma once
// The console log: one line per call on standard error, prefixed as the platform's console does
// ("2026-12-12 18:20:01.123 Example[4242:4243] text"). Callers pass the system's literal texts.

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Logs one line (the text as it stands; no format is applied).
void log(std::string_view text);

// printf-style form: logf("Preferred Language:%s", language.c_str()).
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats like snprintf into a std::string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a variable argument list (the caller's `args` is left as it was).
std::string vformat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Tests (and the host) may capture the console: the sink receives each text without the prefix.
// Passing an empty function restores standard error. Returns the previous sink.
using LogSink = std::function<void(std::string_view text)>;
LogSink setLogSink(LogSink sink);

// The process name shown in the prefix (default: the executable's file name).
void setProcessName(std::string name);

}  // namespace platform
