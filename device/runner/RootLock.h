#pragma once
// The runner's hold on its device root, for the runner's whole life: an exclusive flock on
// "<root>/var/run/run-device.lock", a file that holds the holder's pid. A second runner on the
// same root, however close behind, finds the lock held and refuses, naming the first one's pid.
// The kernel lets go of the lock when the runner ends, however it ends; the descriptor is closed
// on exec, so no program the runner starts keeps it.

#include <sys/types.h>

#include <string>

namespace runner {

class RootLock {
 public:
  explicit RootLock(const std::string& root);
  ~RootLock();
  RootLock(const RootLock&) = delete;
  RootLock& operator=(const RootLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Why it is not held: one line naming the root and the pid of the runner on it, or the lock
  // file and what went wrong.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace runner
