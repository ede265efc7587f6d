#include "app/DynamicWall/ListView/PluginFolder.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "app/DynamicWall/ListView/FileHelpers.h"
#include "engine/ZipTools/EZZipTools.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"

namespace PluginFolder {

namespace {

namespace stdfs = std::filesystem;

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kExecutableMode = 0755;
constexpr mode_t kFileMode = 0644;

bool somethingAt(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// What keeps the unpacked package from being the plug-in `name`, or nullopt.
std::optional<std::string> layoutError(const std::string& staging, const std::string& name) {
  const std::string bundle = name + ".bundle";
  const auto entries = platform::fs::contentsOfDirectory(staging);
  if (!entries || entries->empty()) return "the package holds nothing";
  if (entries->size() != 1 || entries->front() != bundle) {
    std::string found;
    for (const std::string& entry : *entries) found += (found.empty() ? "" : ", ") + entry;
    return "the package holds " + found + ", not exactly " + bundle;
  }
  struct stat status {};
  if (::lstat((staging + "/" + bundle).c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return "the package's " + bundle + " is no folder";
  for (const std::string& file : {name, std::string("Info.plist")}) {
    if (::lstat((staging + "/" + bundle + "/" + file).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
      return "the package's " + bundle + " has no file " + file;
  }
  return std::nullopt;
}

// Gives the unpacked bundle its permissions; refuses anything but folders and plain files.
std::optional<std::string> settleTree(const std::string& bundle, const std::string& executable) {
  std::error_code error;
  if (::chmod(bundle.c_str(), kFolderMode) != 0) return systemError("chmod " + bundle);
  for (stdfs::recursive_directory_iterator it(bundle, error), end; !error && it != end; it.increment(error)) {
    const std::string path = it->path().string();
    const auto type = it->symlink_status(error).type();
    mode_t mode = 0;
    if (type == stdfs::file_type::directory) {
      mode = kFolderMode;
    } else if (type == stdfs::file_type::regular) {
      mode = path == executable ? kExecutableMode : kFileMode;
    } else {
      return "the package holds " + path + ", which is neither a file nor a folder";
    }
    if (::chmod(path.c_str(), mode) != 0) return systemError("chmod " + path);
  }
  if (error) return "cannot read " + bundle + ": " + error.message();
  return std::nullopt;
}

bool flush(const std::string& path, bool folder) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return false;
  const bool flushed = ::fsync(fd) == 0;
  ::close(fd);
  return flushed;
}

// Every file and folder of the tree on the disk, the tree's own folder last.
bool flushTree(const std::string& root) {
  std::error_code error;
  for (stdfs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (!flush(it->path().string(), it->symlink_status(error).type() == stdfs::file_type::directory)) return false;
  }
  return !error && flush(root, true);
}

// Puts the staged bundle at `target`. With an old bundle there, the two trade places in one step
// (the old one then lies in the staging folder); where the file system cannot exchange, the old one
// is moved aside into the staging folder first and put back should the second rename fail.
std::optional<std::string> swapIn(const std::string& staged, const std::string& target, const std::string& staging) {
  if (!somethingAt(target)) {
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return std::nullopt;
    if (errno != EINVAL && errno != ENOSYS) return systemError("cannot move the new plug-in to " + target);
    if (::rename(staged.c_str(), target.c_str()) == 0) return std::nullopt;
    return systemError("cannot move the new plug-in to " + target);
  }
  if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) return std::nullopt;
  if (errno != EINVAL && errno != ENOSYS) return systemError("cannot swap the new plug-in in at " + target);
  const std::string aside = staging + "/previous";
  if (::rename(target.c_str(), aside.c_str()) != 0) return systemError("cannot move the old plug-in " + target);
  if (::rename(staged.c_str(), target.c_str()) != 0) {
    const std::string why = systemError("cannot move the new plug-in to " + target);
    ::rename(aside.c_str(), target.c_str());
    return why;
  }
  return std::nullopt;
}

}  // namespace

int removeStagingLeftovers() {
  const std::string prefix = platform::DevicePath::resolve(kStagingPrefix);
  const std::string parent = platform::fs::deletingLastPathComponent(prefix);
  const std::string namePrefix = platform::fs::lastPathComponent(prefix);
  int removed = 0;
  for (const std::string& name : platform::fs::contentsOfDirectory(parent).value_or(std::vector<std::string>{})) {
    if (name.rfind(namePrefix, 0) == 0 && FileHelpers::removeFile(parent + "/" + name)) ++removed;
  }
  return removed;
}

Result install(const std::string& zipPath, const std::string& bundleName, const std::string& password) {
  if (!isPlainName(bundleName)) return {false, "\"" + bundleName + "\" is no bundle name"};
  removeStagingLeftovers();
  const std::string folder = platform::DevicePath::resolve(kProceduralWallpaperFolder);
  if (!platform::fs::isDirectory(folder) && !platform::fs::createDirectory(folder))
    return {false, "cannot make " + folder};

  std::string pattern = platform::DevicePath::resolve(kStagingPrefix) + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {false, systemError("cannot make a staging folder " + pattern)};
  const std::string staging = pattern;
  const auto failed = [&staging](std::string why) {
    FileHelpers::removeFile(staging);
    return Result{false, std::move(why)};
  };

  if (!EZZipTools::unZipFileToUnzipDirectoryPathPassword(zipPath, staging, password))
    return failed("the package " + zipPath +
                  " cannot be unpacked (damaged, another password, an entry outside "
                  "its folder or a link, or no room left)");
  if (auto why = layoutError(staging, bundleName)) return failed(*why);
  const std::string staged = staging + "/" + bundleName + ".bundle";
  if (auto why = settleTree(staged, staged + "/" + bundleName)) return failed(*why);
  if (!flushTree(staged)) return failed(systemError("cannot flush " + staged + " to disk"));

  const std::string target = folder + "/" + bundleName + ".bundle";
  if (auto why = swapIn(staged, target, staging)) return failed(*why);
  flush(folder, true);
  // What is left in the staging folder is the old plug-in, if there was one.
  FileHelpers::removeFile(staging);
  return {true, {}};
}

}  // namespace PluginFolder
