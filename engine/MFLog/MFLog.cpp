/*
 * C-callable logging entry points that format printf-style arguments and hand the text, together
 * with a level from 0 to 7, to the shared MFLoggerImpl. The macro below stamps out one function
 * per level, and the two setters adjust that same shared logger.
 */
#include "engine/MFLog/MFLog.h"

#include <cstdarg>
#include <string>

#include "engine/MFLog/MFLoggerImpl.h"
#include "platform/foundation/Log.h"

namespace {

void logAtLevel(std::uint64_t level, const char* format, va_list args) {
  // The va_list is consumed here exactly once, so the caller's va_end follows safely.
  const std::string message = platform::vformat(format, args);
  MFLoggerImpl::sharedInstance().writeMessage(message, level);
}

}  // namespace

// Each generated function wraps va_start and va_end around the one call, since variadic arguments
// can only be forwarded as a va_list.
#define MF_LOG_FUNCTION(name, level)    \
  void name(const char* format, ...) {  \
    va_list args;                       \
    va_start(args, format);             \
    logAtLevel(level, format, args);    \
    va_end(args);                       \
  }

extern "C" {

void MFLogSetLevel(int64_t level) {
  // Casting to unsigned first turns negatives into huge values, so -1 fails the test and is stored
  // as 7.
  const auto value = static_cast<std::uint64_t>(level);
  MFLoggerImpl::sharedInstance().setLogLevel(value <= 6 ? value : 7);
}

void MFLogSetMaxFileSize(int64_t size) {
  // A negative size becomes a very large unsigned value after the cast.
  MFLoggerImpl::sharedInstance().setMaxFileSize(static_cast<std::uint64_t>(size));
}

MF_LOG_FUNCTION(MFEmergency, 0)
MF_LOG_FUNCTION(MFAlert, 1)
MF_LOG_FUNCTION(MFCritical, 2)
MF_LOG_FUNCTION(MFError, 3)
MF_LOG_FUNCTION(MFWarning, 4)
MF_LOG_FUNCTION(MFNotice, 5)
MF_LOG_FUNCTION(MFInfo, 6)

#if defined(TAPESTRA_PLUGIN_BUILD)
MF_LOG_FUNCTION(MFDebug, 7)
#else
// The application logs nothing: its debug function takes the arguments and returns.
void MFDebug(const char* /*format*/, ...) {}
#endif

// Returns the buffer of the logger's own string, which stays valid while that string is unchanged.
const char* MFLogFileDirectory(void) { return MFLoggerImpl::sharedInstance().logFileDirectory().c_str(); }

}  // extern "C"
