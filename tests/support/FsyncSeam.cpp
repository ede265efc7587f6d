#include "FsyncSeam.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace testing_support {

namespace {

std::mutex& standInMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<int(int)>& standInSlot() {
  static std::function<int(int)> standIn;
  return standIn;
}

}  // namespace

int realFsync(int fd) {
  using Fsync = int (*)(int);
  // RTLD_NEXT skips this program's own fsync, so the lookup cannot find itself and recurse. It is
  // resolved once, and a failed lookup aborts.
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  if (real == nullptr) std::abort();
  return real(fd);
}

FsyncStandIn::FsyncStandIn(std::function<int(int fd)> standIn) {
  std::lock_guard lock(standInMutex());
  standInSlot() = std::move(standIn);
}

FsyncStandIn::~FsyncStandIn() {
  std::lock_guard lock(standInMutex());
  standInSlot() = nullptr;
}

std::function<int(int fd)> FsyncStandIn::failingFor(bool folders) {
  return [folders](int fd) {
    struct stat status {};
    // A descriptor that fstat cannot describe is flushed for real and never failed.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) == folders) {
      errno = EIO;
      return -1;
    }
    return realFsync(fd);
  };
}

}  // namespace testing_support

extern "C" int fsync(int fd) {
  std::function<int(int)> standIn;
  {
    std::lock_guard lock(testing_support::standInMutex());
    standIn = testing_support::standInSlot();
  }
  return standIn ? standIn(fd) : testing_support::realFsync(fd);
}
