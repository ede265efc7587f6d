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
#include <string_view>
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

// The limits' defaults, and the most a setting may raise them to: a plug-in is a few megabytes in
// a few dozen files, and deflate packs no more than about 1000 times.
constexpr std::uint64_t kDefaultUnpackedBytes = std::uint64_t{512} << 20;
constexpr std::uint64_t kLargestUnpackedBytes = std::uint64_t{64} << 30;
constexpr std::uint64_t kDefaultEntries = 10000;
constexpr std::uint64_t kLargestEntries = 1000000;
constexpr double kDefaultExpansionRatio = 100;
constexpr double kLargestExpansionRatio = 100000;

// How often an install looks whether the other one has ended.
constexpr auto kLockPoll = std::chrono::milliseconds(20);

constexpr const char* kStopped = "the install was stopped before the new plug-in went in";

// Why an install step failed, and whether the package is at fault for it.
struct Failure {
  std::string why;
  bool packageAtFault = false;
};

Failure ofPackage(std::string why) { return {std::move(why), true}; }
Failure ofDevice(std::string why) { return {std::move(why), false}; }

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
std::optional<Failure> settleTree(const std::string& bundle, const std::string& executable) {
  std::error_code error;
  if (::chmod(bundle.c_str(), kFolderMode) != 0) return ofDevice(systemError("chmod " + bundle));
  for (stdfs::recursive_directory_iterator it(bundle, error), end; !error && it != end; it.increment(error)) {
    const std::string path = it->path().string();
    const auto type = it->symlink_status(error).type();
    mode_t mode = 0;
    if (type == stdfs::file_type::directory) {
      mode = kFolderMode;
    } else if (type == stdfs::file_type::regular) {
      mode = path == executable ? kExecutableMode : kFileMode;
    } else {
      return ofPackage("the package holds " + path + ", which is neither a file nor a folder");
    }
    if (::chmod(path.c_str(), mode) != 0) return ofDevice(systemError("chmod " + path));
  }
  if (error) return ofDevice("cannot read " + bundle + ": " + error.message());
  return std::nullopt;
}

// Every file and folder of the tree on the disk, the tree's own folder last; a stop asked for
// ends it between two files.
std::optional<Failure> flushTree(const std::string& root, const std::function<bool()>& stopped) {
  std::error_code error;
  for (stdfs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (stopped()) return ofDevice(kStopped);
    if (!platform::fs::flushToDisk(it->path().string())) return ofDevice(systemError("cannot flush " + root + " to disk"));
  }
  if (error || !platform::fs::flushToDisk(root)) return ofDevice(systemError("cannot flush " + root + " to disk"));
  return std::nullopt;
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

  // Takes the lock, waiting up to `wait` for another holder, unless a stop is asked for
  // meanwhile; why it cannot, or nullopt.
  std::optional<Failure> acquire(std::chrono::milliseconds wait, const std::function<bool()>& stopped) {
    const std::string path = platform::DevicePath::resolve(kLockFile);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) return ofDevice(systemError("cannot open the install lock " + path));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return std::nullopt;
      if (errno != EWOULDBLOCK && errno != EINTR) return ofDevice(systemError("cannot lock " + path));
      if (stopped()) return ofDevice(kStopped);
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(kLockPoll);
    }
    return ofDevice("another install holds " + path);
  }

 private:
  int fd_ = -1;
};

// A staging folder, removed with what it holds when it goes (also when an exception passes).
class StagingFolder {
 public:
  explicit StagingFolder(std::string path) : path_(std::move(path)) {}
  ~StagingFolder() { FileHelpers::removeFile(path_); }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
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
    return platform::format("the package holds more than %llu entries, the limit",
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

// The dot-separated part of a version at `at` ("0" where the version has no more parts, or an
// empty one), moving `at` past it.
std::string_view nextVersionPart(std::string_view version, std::size_t& at) {
  if (at > version.size()) return "0";
  const std::size_t end = std::min(version.find('.', at), version.size());
  const std::string_view part = version.substr(at, end - at);
  at = end + 1;
  return part.empty() ? "0" : part;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits, or of other characters, of a part at `at`, moving `at` past it.
std::string_view nextRun(std::string_view part, std::size_t& at) {
  const bool digits = isDigit(part[at]);
  std::size_t end = at;
  while (end < part.size() && isDigit(part[end]) == digits) ++end;
  const std::string_view run = part.substr(at, end - at);
  at = end;
  return run;
}

// Two runs of digits as numbers, of any length.
int compareNumbers(std::string_view x, std::string_view y) {
  x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
  y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  const int order = x.compare(y);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Two parts, run by run: numbers as numbers, letters as text, letters before a number. Where one
// part ends, the other is its pre-release when it goes on with letters ("0b2" before "0") and
// later when it goes on with a number ("b" before "b2").
int compareVersionParts(std::string_view x, std::string_view y) {
  std::size_t atX = 0, atY = 0;
  for (;;) {
    if (atX == x.size() && atY == y.size()) return 0;
    if (atX == x.size()) return isDigit(y[atY]) ? -1 : 1;
    if (atY == y.size()) return isDigit(x[atX]) ? 1 : -1;
    const std::string_view runX = nextRun(x, atX), runY = nextRun(y, atY);
    const bool numberX = isDigit(runX.front()), numberY = isDigit(runY.front());
    if (numberX != numberY) return numberX ? 1 : -1;
    const int order = numberX ? compareNumbers(runX, runY) : runX.compare(runY);
    if (order != 0) return order < 0 ? -1 : 1;
  }
}

}  // namespace

Limits Limits::fromSettings() {
  const auto& bundle = *platform::Bundle::mainBundle();
  return {bundle.countSetting("PackageUnpackedLimit", kDefaultUnpackedBytes, kLargestUnpackedBytes),
          bundle.countSetting("PackageEntryLimit", kDefaultEntries, kLargestEntries),
          bundle.positiveSetting("PackageExpansionLimit", kDefaultExpansionRatio, kLargestExpansionRatio)};
}

int compareVersions(const std::string& a, const std::string& b) {
  std::size_t atA = 0, atB = 0;
  while (atA <= a.size() || atB <= b.size()) {
    if (const int order = compareVersionParts(nextVersionPart(a, atA), nextVersionPart(b, atB)); order != 0)
      return order;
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
  return install(PackageFile(zipPath), Package{bundleName, password, {}, Limits::fromSettings()});
}

namespace {

// The install, up to the swap; ok, or why not.
std::optional<Failure> installUnderLock(const PackageFile& file, const Package& package, const std::string& folder,
                                        const std::function<bool()>& stopped) {
  const std::string& zipPath = file.path();
  const std::string& bundleName = package.bundleName;
  removeStagingFolders();
  if (stopped()) return ofDevice(kStopped);

  const auto directory = ziptools::readDirectory(file.descriptor(), package.limits.entries);
  if (!directory) return ofPackage("the package " + zipPath + " cannot be read as an archive");
  if (auto limit = limitError(*directory, file.size(), package.limits)) return ofPackage(*limit);

  std::string pattern = platform::DevicePath::resolve(kStagingPrefix) + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return ofDevice(systemError("cannot make a staging folder " + pattern));
  const StagingFolder staging(pattern);

  const auto extraction = ziptools::extract(file.descriptor(), staging.path(), package.password.c_str(),
                                            package.limits.unpackedBytes, stopped);
  if (extraction.stopped) return ofDevice(kStopped);
  if (extraction.overBudget)
    return ofPackage(platform::format("the package %s unpacks to more than the limit of %llu bytes", zipPath.c_str(),
                                      static_cast<unsigned long long>(package.limits.unpackedBytes)));
  // An entry skipped or cut short for want of room, inodes or the like is the device's failure.
  const auto unpackError = [&](std::string why) {
    if (extraction.systemError == 0) return ofPackage(std::move(why));
    return ofDevice(why + " (" + std::strerror(extraction.systemError) + ")");
  };
  if (!extraction.ok)
    return unpackError("the package " + zipPath +
                       " cannot be unpacked (damaged, another password, an entry outside its folder or a link, or no "
                       "room left)");
  if (auto why = treeError(staging.path(), *directory)) return unpackError(*why);
  if (auto why = layoutError(staging.path(), bundleName)) return ofPackage(*why);
  const std::string staged = staging.path() + "/" + bundleName + ".bundle";
  if (!package.version.empty()) {
    const auto version = bundleVersion(staged);
    if (version != package.version)
      return ofPackage("the package's Info.plist gives the version " + version.value_or("(none)") + ", not " +
                       package.version);
    if (auto refused = refusedVersion(bundleName, package.version)) return ofPackage(*refused);
  }
  if (auto failure = settleTree(staged, staged + "/" + bundleName)) return failure;
  if (auto failure = flushTree(staged, stopped)) return failure;
  if (!file.unchanged()) return ofPackage("the package " + zipPath + " was written into while it was installed");
  // The last safe point: after the swap the new plug-in is in, whole.
  if (stopped()) return ofDevice(kStopped);

  const std::string target = folder + "/" + bundleName + ".bundle";
  if (auto why = swapIn(staged, target, staging.path())) return ofDevice(*why);
  if (!platform::fs::flushToDisk(folder))
    return ofDevice(
        systemError("the new plug-in stands at " + target + ", but " + folder + " cannot be flushed to the disk"));
  // What is left in the staging folder, removed as it goes, is the old plug-in, if there was one.
  return std::nullopt;
}

}  // namespace

Result install(const PackageFile& file, const Package& package) {
  const std::string& bundleName = package.bundleName;
  if (!file.valid()) return {false, file.error()};
  if (!isPlainName(bundleName)) return {false, "\"" + bundleName + "\" is no bundle name"};
  const std::string folder = platform::DevicePath::resolve(kProceduralWallpaperFolder);
  if (!platform::fs::isDirectory(folder) && !platform::fs::createDirectory(folder))
    return {false, "cannot make " + folder};
  const std::function<bool()> stopped = [&package] { return package.stopRequested && package.stopRequested(); };
  InstallLock lock;
  auto failure = lock.acquire(package.lockWait, stopped);
  if (!failure) failure = installUnderLock(file, package, folder, stopped);
  if (failure) return {false, std::move(failure->why), failure->packageAtFault};
  return {true, {}};
}

}  // namespace PluginFolder
