#pragma once
// Keeps every thread of the process on one processor while it lives, and gives each its former
// processors back after: the threads of our own pool and those Qt starts to draw big pictures
// alike, so that a figure "on one core" is what one core does. New threads inherit the setting.

#include <sched.h>

namespace bench {

class OneCore {
 public:
  OneCore();
  ~OneCore();
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;

 private:
  cpu_set_t before_;
};

}  // namespace bench
