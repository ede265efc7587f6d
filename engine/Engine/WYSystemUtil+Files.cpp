// WYSystemUtil: files, folders, side files and sizes.
#include "engine/Engine/WYSystemUtil.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cmath>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Device.h"
#include "platform/ui/ScrollView.h"

namespace {

// The sub-folder of a folder, created without intermediate folders unless a folder is there.
std::string subFolder(const std::string& parent, std::string_view name) {
  // Passing false creates no intermediate folders, so a missing parent leaves the folder
  // uncreated. The path is returned either way, and callers cannot assume it exists.
  std::string path = parent + "/" + std::string(name);
  if (!platform::fs::isDirectory(path)) platform::fs::createDirectory(path, false);
  return path;
}

std::string sideFilePath(const std::string& documents, std::string_view name) {
  // Side files sit directly in Documents as the name plus ".out"; for example, "log" becomes
  // Documents/log.out.
  return documents + "/" + std::string(name) + ".out";
}

// The Documents folder, made when missing (the phone always has it); nullopt when it cannot be.
std::optional<std::string> documentsFolder() {
  std::string documents = WYSystemUtil::getDocumentDirectory();
  // Unlike subFolder, this creates intermediate folders.
  if (!platform::fs::isDirectory(documents) && !platform::fs::createDirectory(documents, true)) return std::nullopt;
  return documents;
}

std::optional<std::uint64_t> lstatSize(const std::string& path) {
  struct stat info {};
  // lstat measures a symbolic link itself, not its target.
  if (lstat(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::uint64_t folderContentsSize(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened, or a path that is a plain file, counts as 0.
  if (!dir) return 0;
  std::uint64_t total = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + std::string(name);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) continue;
    // Regular files and links add their own size. Folders add their entry size plus their
    // contents, recursively. Other kinds of entry add nothing.
    if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
      total += static_cast<std::uint64_t>(info.st_size);
    } else if (S_ISDIR(info.st_mode)) {
      total += static_cast<std::uint64_t>(info.st_size) + folderContentsSize(path);
    }
  }
  closedir(dir);
  return total;
}

}  // namespace

// --- Folders -------------------------------------------------------------------------------------

void WYSystemUtil::createFolder(const std::string& path) {
  // Intermediate folders are created too; a failure to create is not reported.
  if (!platform::fs::isDirectory(path)) platform::fs::createDirectory(path, true);
}

void WYSystemUtil::checkDirectoryPath(const std::string& path) { createFolder(path); }

std::string WYSystemUtil::getDocumentDirectory() { return platform::DevicePath::resolve("/var/mobile/Documents"); }

std::string WYSystemUtil::getCacheDirectory() { return platform::DevicePath::resolve("/var/mobile/Library/Caches"); }

std::string WYSystemUtil::getDirectoryInDocumentWithName(std::string_view name) {
  return subFolder(getDocumentDirectory(), name);
}

std::string WYSystemUtil::getDirectoryInCacheWithName(std::string_view name) {
  return subFolder(getCacheDirectory(), name);
}

std::string WYSystemUtil::getDirectoryWithName(std::string_view name) {
  // Only the exact text "5.0.0" goes to Caches; every other version string, "5.0" included, uses
  // Documents.
  if (ui::Device::current().systemVersion() == "5.0.0") return getDirectoryInCacheWithName(name);
  return getDirectoryInDocumentWithName(name);
}

bool WYSystemUtil::addSkipBackupAttributeToItemAtPath(const std::string& path) {
  if (!platform::fs::fileExists(path)) return false;
  const std::string version = ui::Device::current().systemVersion();
  // 5.0.1 sets a one-byte value of 1, and 5.1 or later sets the text "1" under another name. Older
  // versions get no attribute but still report true.
  if (version == "5.0.1") {
    const std::uint8_t one = 1;
    return setxattr(path.c_str(), "user.com.apple.MobileBackup", &one, 1, 0) == 0;
  }
  if (platform::compareNumeric(version, "5.1") >= 0) {
    return setxattr(path.c_str(), "user.NSURLIsExcludedFromBackupKey", "1", 1, 0) == 0;
  }
  return true;
}

// --- Files ---------------------------------------------------------------------------------------

platform::Date WYSystemUtil::getItemCreatedTime(const std::string& path) {
  // A missing file or an unreadable date gives kDistantFuture, which compares later than any real
  // date.
  if (fileExist(path))
    if (auto date = platform::fs::creationDate(path)) return *date;
  return platform::Date{kDistantFuture};
}

platform::Date WYSystemUtil::getItemModifiedTime(const std::string& path) {
  if (fileExist(path))
    if (auto date = platform::fs::modificationDate(path)) return *date;
  return platform::Date{kDistantFuture};
}

void WYSystemUtil::setItemModifed(const std::string& path) {
  if (!fileExist(path)) return;
  platform::fs::setModificationDate(path, platform::Date{platform::dispatch::wallNow()});  // failure ignored
}

std::uint64_t WYSystemUtil::getFileSize(const std::string& path) {
  if (!fileExist(path)) return 0;
  return platform::fs::fileSize(path).value_or(0);
}

void WYSystemUtil::deleteItem(const std::string& path) { platform::fs::removeItem(path); }

void WYSystemUtil::moveFileFrom(const std::string& from, const std::string& to) {
  // If the paths are equal, removing the destination below would delete the source itself, so this
  // returns early.
  if (from == to || !fileExist(from)) return;
  // An existing destination is removed first so that the move replaces it.
  if (platform::fs::fileExists(to)) platform::fs::removeItem(to);
  platform::fs::moveItem(from, to);
}

void WYSystemUtil::copyFileFrom(const std::string& from, const std::string& to) {
  if (from == to || !fileExist(from)) return;
  if (platform::fs::fileExists(to)) platform::fs::removeItem(to);
  platform::fs::copyItem(from, to);
}

std::string WYSystemUtil::pathForMainBundleResource(std::string_view name) {
  return platform::fs::appendingPathComponent(platform::Bundle::mainBundle()->resourcePath(), name);
}

int WYSystemUtil::indexForPagingScrollView(double contentOffsetX, double width) {
  // This rounds to the nearest page. With width 320, offset 150 gives floor(-10/320)+1 = 0, and
  // offset 170 gives floor(10/320)+1 = 1.
  return static_cast<int>(std::floor((contentOffsetX - width / 2) / width)) + 1;
}

// --- Side files ----------------------------------------------------------------------------------

std::optional<platform::Dictionary> WYSystemUtil::getReadLogDictionary(std::string_view name) {
  return getDictionaryFromFile(name);
}

std::optional<platform::Dictionary> WYSystemUtil::getDictionaryFromFile(std::string_view name) {
  const std::string documents = getDocumentDirectory();
  // Unlike saving, reading never creates Documents. A missing folder, an unreadable file or a
  // plist whose root is not a dictionary all give nullopt.
  if (!platform::fs::isDirectory(documents)) return std::nullopt;
  auto value = platform::Value::fromPlistFile(sideFilePath(documents, name));
  if (!value || !value->dictionary()) return std::nullopt;
  return *value->dictionary();
}

bool WYSystemUtil::saveReadLogDictionary(std::string_view name, const platform::Dictionary& dict) {
  return saveDictionaryToFile(name, dict);
}

bool WYSystemUtil::saveDictionaryToFile(std::string_view name, const platform::Dictionary& dict) {
  auto documents = documentsFolder();
  if (!documents) return false;
  // Saving merges: keys already in the file stay unless dict replaces them, so this call can never
  // remove a key.
  platform::Dictionary merged = getDictionaryFromFile(name).value_or(platform::Dictionary{});
  for (const auto& [key, value] : dict) merged.set(key, value);
  platform::Value(std::move(merged)).writeToFile(sideFilePath(*documents, name));  // as the system: a failed write is not reported
  // true means only that Documents was available.
  return true;
}

// --- Sizes ---------------------------------------------------------------------------------------

std::uint64_t WYSystemUtil::fileSizeAtPath(const std::string& path) { return lstatSize(path).value_or(0); }

// Only what lies inside is counted, not the given folder's own entry size.
std::uint64_t WYSystemUtil::folderSizeAtPath(const std::string& path) { return folderContentsSize(path); }

int WYSystemUtil::indexForPagingScrollView(const ui::ScrollView& scrollView) {
  return indexForPagingScrollView(scrollView.contentOffset().x, scrollView.bounds().width());
}
