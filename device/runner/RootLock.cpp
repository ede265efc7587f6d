#include "device/runner/RootLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace runner {

namespace {

constexpr const char* kLockFile = "/var/run/run-device.lock";
// How long the pid of a runner that has just taken the lock may take to appear in the file.
constexpr auto kHolderPatience = std::chrono::seconds(1);
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// The pid the file holds; 0 while it holds none of a live process: its holder has not written it
// yet, and what stands there may be left by a runner killed before it could empty the file.
long holderOf(int fd) {
  char text[32] = {};
  const ssize_t length = ::pread(fd, text, sizeof text - 1, 0);
  if (length <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  if (end == text || *end != '\n' || pid <= 0) return 0;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM ? pid : 0;
}

}  // namespace

RootLock::RootLock(const std::string& root) {
  const std::string path = root + kLockFile;
  std::error_code ignored;  // a missing folder shows as the failure to open the file
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  const auto cannot = [&] {
    error_ = "cannot lock the device root " + root + ": " + path + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
  };
  if (fd < 0) {
    cannot();
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size())) {
      fd_ = fd;
    } else {
      cannot();
    }
    return;
  }
  if (errno != EWOULDBLOCK) {
    cannot();
    return;
  }
  // Held: by a runner that may have taken it a moment ago and not yet written its pid.
  const auto deadline = std::chrono::steady_clock::now() + kHolderPatience;
  long holder = holderOf(fd);
  while (holder == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
    holder = holderOf(fd);
  }
  ::close(fd);
  error_ = "the device root " + root + " is in use: run-device runs on it" +
           (holder > 0 ? " (pid " + std::to_string(holder) + ")" : std::string());
}

RootLock::~RootLock() {
  if (fd_ < 0) return;
  // Emptied while still held: a runner that finds the lock taken by the next one never reads this
  // one's pid before the next one has written its own.
  [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
  ::close(fd_);
}

}  // namespace runner
