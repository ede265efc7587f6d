#include "app/DynamicWall/ListView/PluginFolder.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "app/DynamicWall/ListView/FileHelpers.h"
#include "engine/ZipTools/ZipExtraction.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"

namespace PluginFolder {

namespace {

namespace stdfs = std::filesystem;

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kExecutableMode = 0755;
constexpr mode_t kFileMode = 0644;

constexpr double kDefaultUnpackedBytes = 512.0 * (1 << 20);
constexpr double kDefaultEntries = 10000;
constexpr double kDefaultExpansionRatio = 100;

// How long an install waits for another one (of another process) to end, and how often it looks.
constexpr auto kLockWait = std::chrono::seconds(120);
constexpr auto kLockPoll = std::chrono::milliseconds(20);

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

// Every file and folder of the tree on the disk, the tree's own folder last.
bool flushTree(const std::string& root) {
  std::error_code error;
  for (stdfs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (!platform::fs::flushToDisk(it->path().string())) return false;
  }
  return !error && platform::fs::flushToDisk(root);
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

// The install lock, held from acquire() until it goes.
class InstallLock {
 public:
  InstallLock() = default;
  ~InstallLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  InstallLock(const InstallLock&) = delete;
  InstallLock& operator=(const InstallLock&) = delete;

  // Takes the lock, waiting up to `wait` for another holder; false (*why set) when it cannot.
  bool acquire(std::chrono::milliseconds wait, std::string* why) {
    const std::string path = platform::DevicePath::resolve(kLockFile);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) return *why = systemError("cannot open the install lock " + path), false;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
      if (errno != EWOULDBLOCK && errno != EINTR) return *why = systemError("cannot lock " + path), false;
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(kLockPoll);
    }
    *why = "another install holds " + path;
    return false;
  }

 private:
  int fd_ = -1;
};

// Removes the staging folders; the caller holds the install lock.
int removeStagingFolders() {
  const std::string prefix = platform::DevicePath::resolve(kStagingPrefix);
  const std::string parent = platform::fs::deletingLastPathComponent(prefix);
  const std::string namePrefix = platform::fs::lastPathComponent(prefix);
  int removed = 0;
  for (const std::string& name : platform::fs::contentsOfDirectory(parent).value_or(std::vector<std::string>{})) {
    if (name.rfind(namePrefix, 0) == 0 && FileHelpers::removeFile(parent + "/" + name)) ++removed;
  }
  return removed;
}

// What of the archive's directory passes the limits, or nullopt; before anything is written.
std::optional<std::string> limitError(const std::vector<ziptools::DirectoryEntry>& directory,
                                      std::uint64_t packageBytes, const Limits& limits) {
  if (limits.entries != 0 && directory.size() > limits.entries)
    return platform::format("the package holds %zu entries, more than the limit of %llu", directory.size(),
                            static_cast<unsigned long long>(limits.entries));
  std::uint64_t unpacked = 0;
  for (const auto& entry : directory) unpacked += std::min<std::uint64_t>(entry.size, UINT64_MAX - unpacked);
  if (limits.unpackedBytes != 0 && unpacked > limits.unpackedBytes)
    return platform::format("the package would unpack to %llu bytes, more than the limit of %llu",
                            static_cast<unsigned long long>(unpacked),
                            static_cast<unsigned long long>(limits.unpackedBytes));
  if (limits.expansionRatio > 0 &&
      static_cast<double>(unpacked) > limits.expansionRatio * static_cast<double>(std::max<std::uint64_t>(packageBytes, 1)))
    return platform::format("the package would unpack to %llu bytes from %llu, more than %g times its size",
                            static_cast<unsigned long long>(unpacked), static_cast<unsigned long long>(packageBytes),
                            limits.expansionRatio);
  return std::nullopt;
}

// Whether every entry of the directory is in the staged tree, as a folder or as a plain file of the
// entry's size: the extraction skips an entry whose file cannot be made (no room, no inode left).
std::optional<std::string> treeError(const std::string& staging,
                                     const std::vector<ziptools::DirectoryEntry>& directory) {
  std::set<std::string> seen;
  for (const auto& entry : directory) {
    const std::string& path = entry.path;
    if (!seen.insert(path).second) return "the package names " + path + " twice";
    struct stat status {};
    if (::lstat((staging + "/" + path).c_str(), &status) != 0)
      return systemError("the package's " + path + " was not unpacked");
    if (entry.folder) {
      if (!S_ISDIR(status.st_mode)) return "the package's folder " + path + " was not unpacked as a folder";
    } else if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) != entry.size) {
      return platform::format("the package's %s was unpacked with %lld bytes, not %llu", path.c_str(),
                              static_cast<long long>(status.st_size), static_cast<unsigned long long>(entry.size));
    }
  }
  return std::nullopt;
}

// The CFBundleVersion of a bundle folder's Info.plist.
std::optional<std::string> bundleVersion(const std::string& bundle) {
  const auto info = platform::Value::fromPlistFile(bundle + "/Info.plist");
  const std::string* version = info ? (*info)["CFBundleVersion"].string() : nullptr;
  if (version == nullptr) return std::nullopt;
  return *version;
}

}  // namespace

Limits Limits::fromSettings() {
  const auto& bundle = *platform::Bundle::mainBundle();
  return {static_cast<std::uint64_t>(bundle.positiveSetting("PackageUnpackedLimit", kDefaultUnpackedBytes)),
          static_cast<std::uint64_t>(bundle.positiveSetting("PackageEntryLimit", kDefaultEntries)),
          bundle.positiveSetting("PackageExpansionLimit", kDefaultExpansionRatio)};
}

int compareVersions(const std::string& a, const std::string& b) {
  const auto part = [](const std::string& version, std::size_t& at) {
    const std::size_t end = std::min(version.find('.', at), version.size());
    std::string text = version.substr(at, end - at);
    at = end + 1;
    return text;
  };
  const auto isNumber = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  };
  std::size_t atA = 0, atB = 0;
  while (atA <= a.size() || atB <= b.size()) {
    std::string x = atA <= a.size() ? part(a, atA) : "0";
    std::string y = atB <= b.size() ? part(b, atB) : "0";
    if (isNumber(x) && isNumber(y)) {
      x.erase(0, std::min(x.find_first_not_of('0'), x.size() - 1));  // leading zeros
      y.erase(0, std::min(y.find_first_not_of('0'), y.size() - 1));
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    }
    if (const int order = x.compare(y); order != 0) return order < 0 ? -1 : 1;
  }
  return 0;
}

std::optional<std::string> installedVersion(const std::string& bundleName) {
  if (!isPlainName(bundleName)) return std::nullopt;
  return bundleVersion(platform::DevicePath::resolve(kProceduralWallpaperFolder) + "/" + bundleName + ".bundle");
}

std::optional<std::string> refusedVersion(const std::string& bundleName, const std::string& version) {
  const auto installed = installedVersion(bundleName);
  if (!installed || compareVersions(version, *installed) >= 0) return std::nullopt;
  return "the package's " + bundleName + " " + version + " is older than the installed " + *installed;
}

Result install(const std::string& zipPath, const std::string& bundleName, const std::string& password) {
  return install(Package{zipPath, bundleName, password, {}, Limits::fromSettings()});
}

Result install(const Package& package) {
  const std::string& bundleName = package.bundleName;
  if (!isPlainName(bundleName)) return {false, "\"" + bundleName + "\" is no bundle name"};
  const std::string folder = platform::DevicePath::resolve(kProceduralWallpaperFolder);
  if (!platform::fs::isDirectory(folder) && !platform::fs::createDirectory(folder))
    return {false, "cannot make " + folder};
  std::string lockError;
  InstallLock lock;
  if (!lock.acquire(kLockWait, &lockError)) return {false, lockError};
  removeStagingFolders();

  const auto directory = ziptools::readDirectory(package.zipPath);
  if (!directory) return {false, "the package " + package.zipPath + " cannot be read as an archive"};
  if (auto limit = limitError(*directory, platform::fs::fileSize(package.zipPath).value_or(0), package.limits))
    return {false, *limit};

  std::string pattern = platform::DevicePath::resolve(kStagingPrefix) + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {false, systemError("cannot make a staging folder " + pattern)};
  const std::string staging = pattern;
  const auto failed = [&staging](std::string why) {
    FileHelpers::removeFile(staging);
    return Result{false, std::move(why)};
  };

  const auto extraction = ziptools::extract(package.zipPath, staging, package.password.c_str(),
                                            package.limits.unpackedBytes);
  if (extraction.overBudget)
    return failed(platform::format("the package %s unpacks to more than the limit of %llu bytes",
                                   package.zipPath.c_str(),
                                   static_cast<unsigned long long>(package.limits.unpackedBytes)));
  if (!extraction.ok)
    return failed("the package " + package.zipPath +
                  " cannot be unpacked (damaged, another password, an entry outside "
                  "its folder or a link, or no room left)");
  if (auto why = treeError(staging, *directory)) return failed(*why);
  if (auto why = layoutError(staging, bundleName)) return failed(*why);
  const std::string staged = staging + "/" + bundleName + ".bundle";
  if (!package.version.empty()) {
    const auto version = bundleVersion(staged);
    if (version != package.version)
      return failed("the package's Info.plist gives the version " + version.value_or("(none)") + ", not " +
                    package.version);
    if (auto refused = refusedVersion(bundleName, package.version)) return failed(*refused);
  }
  if (auto why = settleTree(staged, staged + "/" + bundleName)) return failed(*why);
  if (!flushTree(staged)) return failed(systemError("cannot flush " + staged + " to disk"));

  const std::string target = folder + "/" + bundleName + ".bundle";
  if (auto why = swapIn(staged, target, staging)) return failed(*why);
  if (!platform::fs::flushToDisk(folder))
    return failed(
        systemError("the new plug-in stands at " + target + ", but " + folder + " cannot be flushed to the disk"));
  // What is left in the staging folder is the old plug-in, if there was one.
  FileHelpers::removeFile(staging);
  return {true, {}};
}

}  // namespace PluginFolder
