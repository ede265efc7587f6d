/*
 * Creates folders and files below one target folder: the root is created and opened once, then
 * every entry's path is walked component by component from a duplicate of the root with mkdirat
 * and openat under O_NOFOLLOW, so a symbolic link at any step makes the open fail instead of being
 * followed. After a failure the failing component is checked: a symbolic link gives Unsafe,
 * anything else CannotCreate, and lastError_ keeps the errno for the caller.
 */
#include "engine/ZipTools/ZipOutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace ziptools {
namespace {

bool isSymbolicLink(int folder, const std::string& name) {
  struct stat info {};
  // Looks at the name itself relative to the folder descriptor, not at what a link points to.
  return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

ZipOutputFolder::ZipOutputFolder(std::string path) : path_(std::move(path)) {}

ZipOutputFolder::~ZipOutputFolder() {
  if (rootDescriptor_ >= 0) close(rootDescriptor_);
}

bool ZipOutputFolder::openRoot() {
  // The root is tried only once; the error of create_directories is ignored because the open that
  // follows decides, and a failed open makes every later call fail too.
  if (!triedRoot_) {
    triedRoot_ = true;
    std::error_code error;
    std::filesystem::create_directories(path_, error);
    rootDescriptor_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  return rootDescriptor_ >= 0;
}

int ZipOutputFolder::openFolders(const std::vector<std::string>& components, std::size_t count,
                                 Status* status) {
  *status = Status::CannotCreate;
  if (!openRoot()) return lastError_ = errno, -1;
  // A duplicate is walked and closed, so the root descriptor stays open for the next entry; with
  // count 0 the duplicate itself is returned.
  int current = dup(rootDescriptor_);
  if (current < 0) lastError_ = errno;
  for (std::size_t i = 0; i < count && current >= 0; ++i) {
    const char* name = components[i].c_str();
    // EEXIST is accepted so existing folders are reused; if a file or a link has that name, the
    // openat below fails instead.
    if (mkdirat(current, name, 0777) != 0 && errno != EEXIST) {
      lastError_ = errno;
      close(current);
      return -1;
    }
    const int next = openat(current, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      lastError_ = errno;
      // Only a symbolic link makes the status Unsafe; a file in the way leaves it CannotCreate.
      if (isSymbolicLink(current, components[i])) *status = Status::Unsafe;
    }
    close(current);
    current = next;
  }
  if (current >= 0) *status = Status::Ok;
  return current;
}

ZipOutputFolder::Status ZipOutputFolder::createFolder(const std::vector<std::string>& components) {
  Status status;
  const int folder = openFolders(components, components.size(), &status);
  if (folder >= 0) close(folder);
  return status;
}

ZipOutputFolder::Status ZipOutputFolder::createFile(const std::vector<std::string>& components,
                                                    int* descriptor) {
  *descriptor = -1;
  if (components.empty()) return Status::CannotCreate;
  Status status;
  // All components but the last are folders; the last is the file.
  const int folder = openFolders(components, components.size() - 1, &status);
  if (folder < 0) return status;
  const std::string& name = components.back();
  const int file =
      openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (file < 0) {
    lastError_ = errno;
    status = isSymbolicLink(folder, name) ? Status::Unsafe : Status::CannotCreate;
  }
  close(folder);
  *descriptor = file;
  return status;
}

}  // namespace ziptools
