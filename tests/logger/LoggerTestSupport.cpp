/*
 * Sets up a fake device for the logger tests plus small text helpers. The LoggerDevice constructor
 * pins the clock, fixes the zone to UTC, writes a bundle Info.plist with the name and version the
 * log header shows, makes it the main bundle and writes a device profile; the destructor clears
 * the main bundle path again. readText and splitLines turn log files into comparable lines.
 */
#include "LoggerTestSupport.h"

#include <cstdlib>
#include <ctime>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

namespace logger_test {

// The clock is pinned first through the member initialiser; the name, version and profile values
// written below are what kHeader expects.
LoggerDevice::LoggerDevice(double wallStart) : clock(wallStart) {
  setTimeZone("UTC");
  const std::string bundle = root("/Applications/Tapestra.app");
  platform::fs::createDirectory(bundle, true);
  platform::Dictionary info;
  info.set("CFBundleName", "Tapestra");
  info.set("CFBundleVersion", "1.1.0");
  platform::Value(info).writeToFile(bundle + "/Info.plist");
  platform::Bundle::setMainBundlePath(bundle);
  root.writeProfile({{"HardwareModel", "iPhone6,1"}, {"SystemVersion", "7.1"}});
}

// An empty path drops the bundle so later tests do not inherit it.
LoggerDevice::~LoggerDevice() { platform::Bundle::setMainBundlePath(""); }

void setTimeZone(const char* zone) {
  ::setenv("TZ", zone, 1);
  ::tzset();
}

// A file that cannot be read gives "".
std::string readText(const std::string& path) {
  const auto bytes = platform::fs::readFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// "a\r\nb" gives {"a", "b"}, "a\r\n" gives {"a"}, and "" gives nothing.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace logger_test
