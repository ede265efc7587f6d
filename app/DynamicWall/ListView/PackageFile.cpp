/*
 * Opens the package read-only and records its fstat at that moment. If fstat fails, the descriptor
 * is closed and the object is left invalid, with the errno reason in error_. unchanged compares
 * the size and modification time against that record.
 */
#include "app/DynamicWall/ListView/PackageFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Equal only when both the seconds and the nanoseconds match.
bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

PackageFile::PackageFile(std::string path) : path_(std::move(path)) {
  descriptor_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ >= 0 && ::fstat(descriptor_, &opened_) != 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  if (descriptor_ < 0) error_ = "cannot read " + path_ + ": " + std::strerror(errno);
}

PackageFile::~PackageFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool PackageFile::unchanged() const {
  struct stat now {};
  // Not the change time: that moves too when the file is only renamed or unlinked.
  return valid() && ::fstat(descriptor_, &now) == 0 && now.st_size == opened_.st_size &&
         sameTime(now.st_mtim, opened_.st_mtim);
}
