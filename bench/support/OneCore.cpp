#include "OneCore.h"

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

namespace {

// Applies `set` to every thread of the process.
void applyToAllThreads(const cpu_set_t& set) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const pid_t thread = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
    if (thread > 0) sched_setaffinity(thread, sizeof set, &set);
  }
}

}  // namespace

OneCore::OneCore() {
  CPU_ZERO(&before_);
  sched_getaffinity(0, sizeof before_, &before_);
  // The processor this thread runs on now (the scheduler's pick of a free one), else the first
  // allowed.
  int chosen = sched_getcpu();
  for (int cpu = 0; (chosen < 0 || !CPU_ISSET(chosen, &before_)) && cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &before_)) chosen = cpu;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(chosen, &one);
  applyToAllThreads(one);
}

OneCore::~OneCore() { applyToAllThreads(before_); }

}  // namespace bench
