#include "device/runner/DeviceLogs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace runner {

DeviceLogs::DeviceLogs(std::string folder, Say say) : folder_(std::move(folder)), say_(std::move(say)) {}

std::string DeviceLogs::output(const std::string& name) {
  const std::string file = path(name);
  const bool begin = begun_.insert(file).second;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (begin ? O_TRUNC : 0), 0644);
  if (fd < 0) {
    complainOnce(file, std::strerror(errno));
    return "/dev/null";
  }
  // Room for the next block of output (a full disk accepts the open, not the writing). Where the
  // file system cannot reserve room, nothing is said.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, status.st_size, status.st_blksize) != 0 &&
      (errno == ENOSPC || errno == EDQUOT)) {
    complainOnce(file, std::strerror(errno));
  }
  ::close(fd);
  return file;
}

void DeviceLogs::complainOnce(const std::string& path, const std::string& reason) {
  if (said_.insert(path).second) {
    say_("cannot write the log " + path + " (" + reason + "); the device runs on without it");
  }
}

}  // namespace runner
