#pragma once
// fsync(2) as the code under test meets it. A test program that links this library defines fsync
// itself, and the platform library's calls reach that definition first (a program's own symbols
// come before the C library's); it calls the real one unless a test has put a stand-in in place.
// This shows what no file system here does on demand: a flush that fails, or a moment in the middle
// of a write at which to look around.

#include <functional>

namespace testing_support {

// The real fsync.
int realFsync(int fd);

// Puts `standIn` in the place of fsync for the life of the object (not nested): it gets every
// descriptor that fsync is called with, on whatever thread, and answers for it (realFsync(fd) is
// the answer that changes nothing).
class FsyncStandIn {
 public:
  explicit FsyncStandIn(std::function<int(int fd)> standIn);
  ~FsyncStandIn();
  FsyncStandIn(const FsyncStandIn&) = delete;
  FsyncStandIn& operator=(const FsyncStandIn&) = delete;

  // A stand-in that fails with EIO for folders (`folders`) or for files (else), and flushes the rest.
  static std::function<int(int fd)> failingFor(bool folders);
};

}  // namespace testing_support
