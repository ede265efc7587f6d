#include "platform/foundation/HeldTemporary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/foundation/FileManager.h"

namespace platform::fs {

namespace {

constexpr std::size_t kSuffixLength = 6;  // the XXXXXX of mkostemp
constexpr int kAttempts = 3;

// Whether the path names the open file (it was not removed or replaced meanwhile).
bool namesDescriptor(const std::string& path, int fd) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

std::string temporaryPattern(const std::string& target, std::string_view mark) {
  const std::string folder = deletingLastPathComponent(target);
  std::string pattern = (folder.empty() ? std::string(".") : folder) + "/." + lastPathComponent(target);
  pattern += mark;
  return pattern + "XXXXXX";
}

bool isTemporaryName(std::string_view name, std::string_view mark) {
  if (name.size() < 2 + mark.size() + kSuffixLength || name.front() != '.') return false;
  const std::string_view suffix = name.substr(name.size() - kSuffixLength);
  for (const char c : suffix) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return name.substr(name.size() - kSuffixLength - mark.size(), mark.size()) == mark;
}

int makeHeldTemporary(std::string& pattern) {
  // Locked as soon as it is made; should a sweeper have removed it in that instant, another is made.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && namesDescriptor(name.data(), fd)) {
      pattern = name.data();
      return fd;
    }
    ::close(fd);
  }
  errno = EBUSY;
  return -1;
}

int removeUnheldTemporaries(const std::string& folder, std::string_view mark) {
  int removed = 0;
  for (const std::string& name : contentsOfDirectory(folder).value_or(std::vector<std::string>{})) {
    if (!isTemporaryName(name, mark)) continue;
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A plain file held by nobody, and still the file of that name: a leftover.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        namesDescriptor(path, fd) && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

}  // namespace platform::fs
