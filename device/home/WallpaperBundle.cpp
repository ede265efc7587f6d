/*
 * Lists the plug-in bundle folders, reads each bundle's Info.plist and library file into a
 * WallpaperBundle, then opens the library to fetch and check its principal class.
 * inspectWallpaperBundle runs no plug-in code; loadPrincipalClass does, through the library's
 * loading and its entry point, which is why the caller sets the safe-mode mark before it. Every
 * failure returns no value and a reason for the log.
 */
#include "device/home/WallpaperBundle.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

namespace home {

namespace {

constexpr std::string_view kBundleExtension = ".bundle";

// Size, modification time and inode joined: 4096 bytes, time 100 s and 5 ns, inode 77 gives
// "4096-100.5-77". Replacing or rewriting the library changes it.
std::string fingerprintOf(const struct stat& info) {
  return std::to_string(info.st_size) + "-" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec) + "-" + std::to_string(info.st_ino);
}

}  // namespace

std::vector<std::string> wallpaperBundleFolders(const std::string& folder) {
  std::vector<std::string> folders;
  const auto names = platform::fs::contentsOfDirectory(folder);
  if (!names) return folders;
  for (const std::string& name : *names) {
    // A name must be longer than ".bundle" itself, so a folder named just ".bundle" is skipped.
    if (name.size() <= kBundleExtension.size() || !name.ends_with(kBundleExtension)) continue;
    // The stock bundle is not a plug-in; StockWallpapers reads it.
    if (name == kStockWallpaperBundle) continue;
    const std::string path = platform::fs::appendingPathComponent(folder, name);
    if (platform::fs::isDirectory(path)) folders.push_back(path);
  }
  return folders;
}

Checked<WallpaperBundle> inspectWallpaperBundle(const std::string& path) {
  WallpaperBundle bundle;
  bundle.path = path;
  const std::string folderName = platform::fs::lastPathComponent(path);
  // "Blue.bundle" gives "Blue"; std::min keeps the cut from going below zero for a shorter name.
  bundle.name = folderName.substr(0, folderName.size() - std::min(folderName.size(), kBundleExtension.size()));

  const std::string infoPath = path + "/Info.plist";
  std::string why;
  const auto bytes = platform::fs::readFile(infoPath, platform::fs::kPropertyListLimit, &why);
  // A missing Info.plist falls through to the next check's message; any other read failure keeps
  // its own reason.
  if (!bytes && why != "missing") return {std::nullopt, infoPath + " is " + why};  // a FIFO, a device, too large
  const auto info = bytes ? platform::Value::fromPlist(*bytes) : std::nullopt;
  if (!info || !info->isDictionary()) return {std::nullopt, infoPath + " is missing or not a property list"};
  const std::string executable = (*info)["CFBundleExecutable"].stringOr();
  // The library must be named after the bundle, so libraryPath is always "<path>/<name>".
  if (executable != bundle.name) {
    return {std::nullopt, "its CFBundleExecutable \"" + executable + "\" is not the bundle's name \"" + bundle.name + "\""};
  }
  bundle.principalClass = (*info)["NSPrincipalClass"].stringOr();
  if (bundle.principalClass.empty()) return {std::nullopt, infoPath + " names no NSPrincipalClass"};

  bundle.libraryPath = path + "/" + executable;
  struct stat status {};
  // stat follows a symbolic link, so a link to a regular file passes; a folder or a missing file
  // does not.
  if (::stat(bundle.libraryPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return {std::nullopt, "its library " + bundle.libraryPath + " is missing"};
  }
  bundle.fingerprint = fingerprintOf(status);
  return {std::move(bundle), {}};
}

Checked<const springboard::SBFProceduralWallpaperClass*> loadPrincipalClass(const WallpaperBundle& bundle) {
  // RTLD_LOCAL: two plug-ins may carry symbols of the same name (their own copies of the engine).
  void* library = ::dlopen(bundle.libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = ::dlerror();
    return {std::nullopt, std::string("dlopen failed: ") + (error != nullptr ? error : "unknown error")};
  }
  using EntryPoint = const springboard::SBFProceduralWallpaperClass* (*)();
  auto entry = reinterpret_cast<EntryPoint>(::dlsym(library, kSBFProceduralWallpaperEntryPoint));
  if (entry == nullptr) return {std::nullopt, std::string("its library exports no ") + kSBFProceduralWallpaperEntryPoint};
  const springboard::SBFProceduralWallpaperClass* principal = entry();
  if (principal == nullptr) return {std::nullopt, "its entry point gives no principal class"};
  // The version is compared before any other field of the class is read.
  if (principal->version != springboard::kProceduralWallpaperClassVersion) {
    return {std::nullopt, "its principal class speaks version " + std::to_string(principal->version) +
                              " of the wallpaper protocol, the home screen version " +
                              std::to_string(springboard::kProceduralWallpaperClassVersion)};
  }
  // A null name counts as empty and so fails the comparison below.
  const std::string name = principal->name != nullptr ? principal->name : "";
  if (name != bundle.principalClass) {
    return {std::nullopt, "its principal class \"" + name + "\" is not Info.plist's NSPrincipalClass \"" +
                              bundle.principalClass + "\""};
  }
  // Only these two are required; presetWallpaperOptions and thumbnailImageForOptions may be null,
  // and describe checks each before calling it.
  if (principal->identifier == nullptr || principal->initWithFrame == nullptr) {
    return {std::nullopt, "its principal class does not answer identifier and initWithFrame"};
  }
  return {principal, {}};
}

}  // namespace home
