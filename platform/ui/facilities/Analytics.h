#pragma once
// The analytics and crash-reporting client. Events are recorded, one JSON line each, in the
// device file "/var/mobile/Library/Analytics/events.log":
//   {"time":1401624000.5,"key":"<application key>","event":"3"}
// (time: seconds since 1970 on the dispatch clock). An event logged before startWithAppKey is
// recorded with an empty key. With crash reporting on, a program that ends through
// std::terminate records a line {"time":...,"key":...,"crash":"terminate"} first.

#include <string>
#include <vector>

namespace ui {

class Analytics {
 public:
  struct Event {
    double time = 0;
    std::string key;
    std::string event;
  };

  static void setCrashReportEnabled(bool enabled);
  static bool crashReportEnabled();
  static void startWithAppKey(std::string key);
  static std::string appKey();  // "" before the start
  static void logEvent(std::string name);

  // The events logged by this process (since the last reset), in order.
  static std::vector<Event> events();
  static void resetForTesting();
};

}  // namespace ui
