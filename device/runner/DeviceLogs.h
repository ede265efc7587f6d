#pragma once
// The logs of the device's programs in "<root>/var/log" (SpringBoard.log, catalogue.log): each is
// begun anew at its first use in a run of the runner and appended to by the restarts after it.
// A log that cannot be written (a read-only folder, a full disk) stops nothing: the runner says
// so once on its console, and the program runs on with its output going nowhere (or, on a full
// disk, as far as there is room).

#include <functional>
#include <set>
#include <string>

namespace runner {

class DeviceLogs {
 public:
  using Say = std::function<void(const std::string&)>;  // a line for the runner's console
  DeviceLogs(std::string folder, Say say);

  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  // Where a program's output goes (Launch::logFile): the log `name`, or /dev/null when it cannot
  // be opened.
  std::string output(const std::string& name);

 private:
  void complainOnce(const std::string& path, const std::string& reason);

  std::string folder_;
  Say say_;
  std::set<std::string> begun_;  // begun anew in this run
  std::set<std::string> said_;   // said to be unwritable
};

}  // namespace runner
