/*
 * Prepares a device root on the host from the build tree: it makes the device's folders, keeps a
 * checked device.plist (the default one when there is none), and copies in the platform library,
 * the home screen, the application, the camera pictures, the stock wallpaper and respring. Copies
 * touch only files whose bytes differ, and installTree also removes what the build no longer has.
 * Each step returns a Result, and prepareDeviceRoot stops at the first one that is not ok.
 * setProfileDisplay edits the profile afterwards, and cataloguePort reads the application's
 * Settings.plist once it is installed.
 */
#include "device/runner/DeviceRoot.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "shared/tables/ClassicImageTables.h"

namespace runner {

namespace {

namespace fs = std::filesystem;

// Paths inside the device root. They are appended to the root, and most of them to the build tree
// too, which uses the same layout.
constexpr const char* kProfile = "/device.plist";
constexpr const char* kAppBundle = "/Applications/Tapestra.app";
constexpr const char* kHomeBundle = "/System/Library/CoreServices/SpringBoard.app";
constexpr const char* kRespring = "/usr/bin/respring";
constexpr const char* kPlatformLibrary = "/System/Library/Frameworks/libTapestraPlatform.so";
// What the device's cameras see (the generator's pictures): the back camera a folder of frames, the
// front camera a still.
constexpr const char* kCameraPictures = "/Developer/Camera";
// Device paths without the root: the default profile names the cameras as the device sees them,
// and installTree fills kCameraPictures from the build's resources/camera.
constexpr const char* kBackCamera = "/Developer/Camera/back";
constexpr const char* kFrontCamera = "/Developer/Camera/front.jpg";
// The stock wallpaper's pictures in the build tree (the generator's), by stock name.
constexpr const char* kStockPictures = "/resources/ProceduralWallpapers";

// The folders of the device; the programs make deeper ones themselves.
constexpr const char* kFolders[] = {
    "/Applications", "/System/Library/Frameworks", "/System/Library/CoreServices",
    "/System/Library/ProceduralWallpaper", "/usr/bin", "/var/run", "/var/log", "/catalogue",
    "/var/mobile/Documents", "/var/mobile/Library/Preferences", "/var/mobile/Library/Logs",
    "/var/mobile/Library/Tapestra", "/var/mobile/Media/Screenshots"};

// A default Result is success, so `return {}` means ok throughout.
Result failure(std::string error) { return {false, std::move(error)}; }

// Used only when the root has no device.plist, and by setProfileDisplay as its base. It has no
// Display key, so a fresh device runs headless.
platform::Dictionary defaultProfile() {
  return {{"HardwareModel", "iPhone6,1"},
          {"SystemName", "iPhone OS"},
          {"SystemVersion", "7.1"},
          {"ScreenWidth", 320.0},
          {"ScreenHeight", 568.0},
          {"ScreenScale", 2.0},
          {"Cameras", platform::Dictionary{{"Back", kBackCamera}, {"Front", kFrontCamera}}}};
}

// False when `b` is not a regular file or either size cannot be read. The `|| error` catches a
// failed file_size call, whose error value would otherwise compare equal. Equal sizes are then
// compared in 64 KiB blocks.
bool sameBytes(const std::string& a, const std::string& b) {
  std::error_code error;
  if (!fs::is_regular_file(b, error) || fs::file_size(a, error) != fs::file_size(b, error) || error) return false;
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  std::vector<char> x(1 << 16), y(1 << 16);
  while (first && second) {
    first.read(x.data(), static_cast<std::streamsize>(x.size()));
    second.read(y.data(), static_cast<std::streamsize>(y.size()));
    // A differing count means one file ended early. Only the bytes actually read are compared.
    if (first.gcount() != second.gcount() || !std::equal(x.begin(), x.begin() + first.gcount(), y.begin())) return false;
  }
  // Both streams must end at end of file; a read error on either leaves eof unset and gives false.
  return first.eof() && second.eof();
}

// Copies a file unless the target holds the same bytes: written aside, then renamed into place.
Result installFile(const std::string& from, const std::string& to) {
  // An identical target is left as it is, keeping its inode and modification time. A copied file
  // is a new one renamed over the old.
  if (sameBytes(from, to)) return {};
  std::error_code error;
  // A leftover partial file is removed first, because copy_file without options fails when the
  // target exists.
  const std::string partial = to + ".partial";
  fs::remove(partial, error);
  fs::copy_file(from, partial, error);
  if (!error) fs::permissions(partial, fs::status(from, error).permissions(), error);
  // The rename puts the whole file in place at once, so a reader sees either the old bytes or the
  // new ones, never a half-written file.
  if (!error) fs::rename(partial, to, error);
  if (error) {
    fs::remove(partial, error);
    return failure("cannot copy " + from + " to " + to);
  }
  return {};
}

// Makes `to` a copy of the folder `from`: its files installed, anything else in `to` removed.
Result installTree(const std::string& from, const std::string& to) {
  std::error_code error;
  // A missing source folder means the build has not been done.
  if (!fs::is_directory(from, error)) return failure(from + " is missing: build first (make)");
  // Anything at `to` that is not a folder, such as a file of the same name, is removed before the
  // folder is made.
  if (!fs::is_directory(to, error)) {
    fs::remove(to, error);
    if (!fs::create_directories(to, error)) return failure("cannot make " + to);
  }
  // These are entries of `to` with no counterpart in `from`, or whose kind (file or folder)
  // differs. They are collected first and removed after the scan, so nothing is deleted while the
  // directory is being iterated.
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(to, error)) {
    const fs::path source = fs::path(from) / entry.path().filename();
    std::error_code ignored;
    if (fs::is_directory(source, ignored) != entry.is_directory(ignored) || !fs::exists(source, ignored)) {
      stale.push_back(entry.path());
    }
  }
  for (const fs::path& path : stale) fs::remove_all(path, error);
  std::vector<fs::directory_entry> entries;
  for (const auto& entry : fs::directory_iterator(from, error)) entries.push_back(entry);
  if (error) return failure("cannot read " + from + ": " + error.message());
  for (const auto& entry : entries) {
    const std::string target = (fs::path(to) / entry.path().filename()).string();
    std::error_code ignored;
    // Subfolders recurse, so stale entries are cleared at every depth. The first failure returns,
    // and the entries after it are not installed.
    const Result result = entry.is_directory(ignored) ? installTree(entry.path().string(), target)
                                                      : installFile(entry.path().string(), target);
    if (!result.ok) return result;
  }
  return {};
}

// The stock bokeh wallpaper of the profile's device class, where the device lacks it: a background
// and a thumbnail under each stock name of the class, and the particle picture. A file that is there
// stays (the application may have written a Classic set over it).
Result installStockWallpaper(const std::string& root, const std::string& build) {
  // The model comes from the profile that prepareDeviceRoot has read or written before this call.
  const std::string model = platform::DeviceProfile::load(root + kProfile).hardwareModel;
  const std::string folder = root + ClassicImageTables::kStockBundleFolder;
  const std::string pictures = build + kStockPictures;
  const platform::Rect background = ClassicImageTables::backgroundRectForModel(model);
  // The folder is named after the background rect in whole points: a 640 by 1136 rect gives
  // "backgrounds-640x1136".
  const std::string backgrounds = pictures + "/backgrounds-" + std::to_string(static_cast<int>(background.width())) +
                                  "x" + std::to_string(static_cast<int>(background.height()));
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return failure("cannot make " + folder + ": " + error.message());
  const auto stock = ClassicImageTables::stockImagesForModel(model);
  std::vector<std::pair<std::string, std::string>> files;  // from, name
  for (const std::string& name : stock.backgrounds) files.emplace_back(backgrounds + "/" + name, name);
  for (const std::string& name : stock.thumbnails) files.emplace_back(pictures + "/" + name, name);
  files.emplace_back(pictures + "/" + ClassicImageTables::kStockParticleName, ClassicImageTables::kStockParticleName);
  for (const auto& [from, name] : files) {
    // Unlike installFile, an existing file is kept without comparing bytes.
    if (fs::exists(folder + "/" + name, error)) continue;
    if (!fs::is_regular_file(from, error)) return failure(from + " is missing: build first (make)");
    if (Result installed = installFile(from, folder + "/" + name); !installed.ok) return installed;
  }
  return {};
}

Result writeProfile(const std::string& root, platform::Dictionary profile) {
  const std::string path = root + kProfile;
  if (!platform::Value(std::move(profile)).writeToFile(path)) return failure("cannot write " + path);
  return {};
}

}  // namespace

// A missing file is success with `profile` empty. `profile` is reset first, so a failure never
// leaves an earlier value behind.
Result readProfile(const std::string& root, std::optional<platform::Dictionary>& profile) {
  const std::string path = root + kProfile;
  profile.reset();
  std::error_code error;
  if (!fs::exists(path, error)) return {};
  std::string why;
  const auto bytes = platform::fs::readFile(path, platform::fs::kPropertyListLimit, &why);
  if (!bytes) return failure(path + " is " + why + " (fix it, or remove it to get the default profile)");
  const auto value = platform::Value::fromPlist(*bytes);
  if (!value || !value->isDictionary()) {
    return failure(path + " is not a property list (fix it, or remove it to get the default profile)");
  }
  // A value the device cannot run with stops the runner here, rather than each program of the
  // device falling back to the default profile on its own.
  if (const auto refused = platform::DeviceProfile::refusedEntry(*value->dictionary())) {
    return failure(path + ": " + *refused + " (fix it, or remove the key to get its default)");
  }
  profile = *value->dictionary();
  return {};
}

// Folders come first, then the profile, then the installs. A valid existing profile is never
// overwritten here.
Result prepareDeviceRoot(const std::string& root, const std::string& build) {
  std::error_code error;
  for (const char* folder : kFolders) {
    fs::create_directories(root + folder, error);
    if (error) return failure("cannot make " + root + folder + ": " + error.message());
  }
  std::optional<platform::Dictionary> profile;
  if (Result read = readProfile(root, profile); !read.ok) return read;
  if (!profile) {
    if (Result written = writeProfile(root, defaultProfile()); !written.ok) return written;
  }
  // The library is checked on its own so that a missing build is reported as such rather than as
  // "cannot copy".
  if (!fs::is_regular_file(build + kPlatformLibrary, error)) {
    return failure(build + kPlatformLibrary + " is missing: build first (make)");
  }
  // Every install in this list runs while the list is built, before any result is looked at. The
  // first failure in list order is the one returned.
  for (const Result& result : {installFile(build + kPlatformLibrary, root + kPlatformLibrary),
                               installTree(build + kHomeBundle, root + kHomeBundle),
                               installTree(build + "/bundles/Tapestra.app", root + kAppBundle),
                               installTree(build + "/resources/camera", root + kCameraPictures),
                               installStockWallpaper(root, build)}) {
    if (!result.ok) return result;
  }
  if (!fs::is_regular_file(build + kRespring, error)) return failure(build + kRespring + " is missing: build first (make)");
  return installFile(build + kRespring, root + kRespring);
}

// An empty `display` removes the key. An unchanged value writes nothing. With no profile on disk,
// the default profile plus Display is written.
Result setProfileDisplay(const std::string& root, const std::string& display) {
  std::optional<platform::Dictionary> profile;
  if (Result read = readProfile(root, profile); !read.ok) return read;
  platform::Dictionary updated = profile.value_or(defaultProfile());
  const platform::Value* current = updated.find("Display");
  if (display.empty()) {
    if (current == nullptr) return {};
    updated.remove("Display");
  } else {
    if (current != nullptr && current->stringOr() == display) return {};
    updated.set("Display", display);
  }
  return writeProfile(root, std::move(updated));
}

std::optional<int> cataloguePort(const std::string& root, std::string& why) {
  const std::string path = root + kAppBundle + "/Settings.plist";
  // This text is kept when the file parses but is not a dictionary; a failed read replaces it.
  std::string error = "a property list, but no dictionary";  // unless reading it says otherwise
  const auto settings = platform::Value::fromPlistFile(path, &error);
  if (!settings || !settings->isDictionary()) {
    why = path + " cannot be used (" + error + ")";
    return std::nullopt;
  }
  const std::string url = (*settings)["CatalogueURL"].stringOr();
  constexpr std::string_view kScheme = "http://";
  if (!url.starts_with(kScheme)) {
    why = "the CatalogueURL setting \"" + url + "\" is no http address";
    return std::nullopt;
  }
  const std::string authority = url.substr(kScheme.size(), url.find('/', kScheme.size()) - kScheme.size());
  // Without a colon the whole authority is the host. Only the loopback names are accepted, so a
  // bracketed address is refused.
  const auto colon = authority.rfind(':');
  const std::string host = authority.substr(0, colon);
  if (host != "127.0.0.1" && host != "localhost") {
    why = "the CatalogueURL setting \"" + url + "\" is not on this machine";
    return std::nullopt;
  }
  if (colon == std::string::npos) return 80;
  char* end = nullptr;
  const long port = std::strtol(authority.c_str() + colon + 1, &end, 10);
  // Trailing characters and out-of-range values are refused. "localhost:" yields 0 with nothing
  // after it and is refused by the lower bound.
  if (*end != '\0' || port < 1 || port > 65535) {
    why = "the CatalogueURL setting \"" + url + "\" has no valid port";
    return std::nullopt;
  }
  return static_cast<int>(port);
}

}  // namespace runner
