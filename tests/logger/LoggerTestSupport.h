#pragma once
// A device for the logger tests: a device root holding an application bundle (Info.plist) and a
// device profile, the time zone fixed to UTC and the wall clock pinned at 11 December 2014 09:15:05.

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/dispatch/Dispatch.h"

namespace logger_test {

// 2014-12-11 09:15:05 UTC.
constexpr double kDecember11 = 1418289305.0;

// What a new log file of the test device starts with.
inline constexpr const char* kHeader =
    "# Application: Tapestra\r\n# Version: 1.1.0\r\n# Device: iPhone\r\n# System: 7.1\r\n";
inline constexpr const char* kBanner =
    "\r\n\r\n######################## Application(V1.1.0) launched ########################\r\n";

class LoggerDevice {
 public:
  explicit LoggerDevice(double wallStart = kDecember11);
  ~LoggerDevice();
  LoggerDevice(const LoggerDevice&) = delete;
  LoggerDevice& operator=(const LoggerDevice&) = delete;

  std::string logsFolder() const { return root("/var/mobile/Library/Logs"); }
  std::string logPath() const { return logsFolder() + "/log.txt"; }
  std::string backPath() const { return logsFolder() + "/log.txt.bak"; }

  testing_support::TemporaryDeviceRoot root;
  platform::dispatch::ManualClock clock;
};

// Sets TZ and makes the C library read it again.
void setTimeZone(const char* zone);

// A whole file as text ("" when it cannot be read).
std::string readText(const std::string& path);
// The text cut at each CR LF; a final piece without CR LF is kept only when non-empty.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace logger_test
