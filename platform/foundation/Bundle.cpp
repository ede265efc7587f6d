/*
 * Finds and describes bundles: folders located from the running executable, a loaded library's
 * address or a given path. Each bundle is read once into an Info and a Settings dictionary and
 * shared through a cache keyed by path. Resource lookups search the folder and two localisation
 * folders. The setting readers turn strings or numbers into checked values, logging a refused key
 * once per bundle and an unusable settings file once. The cache and the override go through one
 * mutex, which is never held while a bundle is built.
 */
#include "platform/foundation/Bundle.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace platform {
namespace {

// Guards bundles and mainBundleOverride together.
std::mutex bundlesMutex;
std::map<std::string, std::shared_ptr<Bundle>, std::less<>> bundles;
// Empty means no override: mainBundle falls back to the executable's folder.
std::string mainBundleOverride;

std::optional<std::string> realPath(const char* path) {
  if (path == nullptr || *path == '\0') return std::nullopt;
  char buffer[PATH_MAX];
  // Resolves symlinks and relative parts, so the same file reached by two paths yields one bundle
  // key.
  if (::realpath(path, buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}


// The bundle folder of an executable or library file: its nearest enclosing ".app" or ".bundle"
// folder, or the folder it lies in.
std::string bundleFolderOfFile(const std::string& filePath) {
  // Example: for "/opt/Tool.app/bin/tool" the walk checks "/opt/Tool.app/bin", then
  // "/opt/Tool.app", which ends in ".app" and is returned; with no such folder, the file's own
  // folder is the answer.
  const std::string ownFolder = fs::deletingLastPathComponent(filePath);
  for (std::string folder = ownFolder; folder != "/"; folder = fs::deletingLastPathComponent(folder)) {
    const std::string_view name = std::string_view(folder).substr(folder.find_last_of('/') + 1);
    if (name.ends_with(".app") || name.ends_with(".bundle")) return folder;
  }
  return ownFolder;
}

std::string defaultMainBundlePath() {
  // Worked out once, on first use; setMainBundlePath bypasses it rather than changing it.
  static const std::string path = [] {
    const auto executable = realPath("/proc/self/exe");
    return executable ? bundleFolderOfFile(*executable) : fs::standardizedPath(".");
  }();
  return path;
}

bool exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

bool isFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The dictionary of a property-list file; an empty one when there is none, and then `problem`
// (when given) says why. Without it, a file refused unread (no regular file, or too large) is
// named on the console.
Dictionary readDictionary(const std::string& path, std::string* problem = nullptr) {
  std::string error;
  if (auto contents = Value::fromPlistFile(path, problem != nullptr ? &error : nullptr)) {
    if (Dictionary* dictionary = contents->dictionary()) return std::move(*dictionary);
    error = "a property list, but no dictionary";
  }
  if (problem) *problem = std::move(error);
  return {};
}

// A folder that cannot be read gives an empty list rather than an error; sorting makes the
// name-less lookup in pathForResource pick the same file every time.
std::vector<std::string> sortedNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Bundles are made once per path and shared. `make` builds one (the constructor is private to
// Bundle, so its members pass it in). The bundle is read unlocked: reading the property lists may
// log, and logging may ask for a bundle.
template <typename Make>
std::shared_ptr<Bundle> cachedBundle(const std::string& path, Make make) {
  {
    std::lock_guard lock(bundlesMutex);
    if (auto found = bundles.find(path); found != bundles.end()) return found->second;
  }
  // Two threads may both build a bundle for a new path; try_emplace keeps whichever was stored
  // first, and both callers get that one.
  std::shared_ptr<Bundle> made(make(path));
  std::lock_guard lock(bundlesMutex);
  return bundles.try_emplace(path, std::move(made)).first->second;
}

// A number as short as it reads back exactly ("0.5", "536870912", "1e+30").
std::string shownNumber(double number) {
  std::string text = format("%.15g", number);
  // Example: 1.0/3 prints as "0.333333333333333" at 15 digits, which reads back as a different
  // double, so the 17-digit form is used; 0.5 stays "0.5".
  if (std::strtod(text.c_str(), nullptr) != number) text = format("%.17g", number);
  return text;
}

}  // namespace

Bundle::Bundle(std::string path)
    : path_(std::move(path)),
      info_(readDictionary(path_ + "/Info.plist")),
      settings_(readDictionary(path_ + "/Settings.plist", &settingsProblem_)) {}

std::shared_ptr<Bundle> Bundle::mainBundle() {
  std::string path;
  {
    std::lock_guard lock(bundlesMutex);
    path = mainBundleOverride;
  }
  // Unlike bundleWithPath, no folder check is made here.
  if (path.empty()) path = defaultMainBundlePath();
  // The main bundle is answered even when its folder is missing (a bundle without contents).
  return cachedBundle(path, [](const std::string& folder) { return new Bundle(folder); });
}

void Bundle::setMainBundlePath(std::string path) {
  // Standardised before taking the lock; bundles already cached under an older path stay in the
  // cache.
  std::string normalised = path.empty() ? std::string() : fs::standardizedPath(path);
  std::lock_guard lock(bundlesMutex);
  mainBundleOverride = std::move(normalised);
}

std::shared_ptr<Bundle> Bundle::bundleForAddress(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  // Returns 0 when the address lies in no loaded object, and then there is no bundle.
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return nullptr;
  // The main program's link map has an empty name; its file is the running executable.
  const bool inExecutable = map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0';
  const auto file = realPath(inExecutable ? "/proc/self/exe" : info.dli_fname);
  if (!file) return nullptr;
  return bundleWithPath(bundleFolderOfFile(*file));
}

std::shared_ptr<Bundle> Bundle::bundleWithPath(const std::string& path) {
  const std::string normalised = fs::standardizedPath(path);
  if (!isFolder(normalised)) return nullptr;
  return cachedBundle(normalised, [](const std::string& folder) { return new Bundle(folder); });
}

std::optional<std::string> Bundle::executablePath() const {
  const std::string name = objectForInfoDictionaryKey("CFBundleExecutable").stringOr();
  if (name.empty()) return std::nullopt;
  return path_ + "/" + name;
}

std::optional<std::string> Bundle::pathForResource(std::string_view name,
                                                   std::optional<std::string_view> type) const {
  std::string_view extension = type.value_or(std::string_view());
  // Example: name "icon" with type ".png" or "png" looks for "icon.png" in the bundle folder, then
  // Base.lproj, then en.lproj, and returns the first that exists.
  if (extension.starts_with('.')) extension.remove_prefix(1);
  if (name.empty() && extension.empty()) return std::nullopt;

  const std::string suffix = "." + std::string(extension);
  const std::string fileName = extension.empty() ? std::string(name) : std::string(name) + suffix;
  for (const std::string& folder : {path_, path_ + "/Base.lproj", path_ + "/en.lproj"}) {
    // With no name, the first sorted entry ending in the suffix is taken; the size check skips an
    // entry named just ".png".
    if (name.empty()) {
      for (const std::string& entry : sortedNames(folder))
        if (entry.size() > suffix.size() && entry.ends_with(suffix)) return folder + "/" + entry;
      continue;
    }
    const std::string candidate = folder + "/" + fileName;
    if (exists(candidate)) return candidate;
  }
  return std::nullopt;
}

const Dictionary& Bundle::infoDictionary() const { return info_; }

const Value& Bundle::objectForInfoDictionaryKey(std::string_view key) const {
  const Value* value = info_.find(key);
  return value ? *value : Value::null();
}

std::string Bundle::bundleIdentifier() const {
  return objectForInfoDictionaryKey("CFBundleIdentifier").stringOr();
}

std::string Bundle::displayName() const {
  for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
    std::string name = objectForInfoDictionaryKey(key).stringOr();
    if (!name.empty()) return name;
  }
  std::string name = path_.substr(path_.find_last_of('/') + 1);
  // Example: "/opt/Tool.app" gives "Tool"; dot > 0 keeps a name such as ".hidden" whole.
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

const Dictionary& Bundle::settings() const { return settings_; }

double Bundle::positiveSetting(std::string_view key, double fallback, double maximum) const {
  const Value* value = settings_.find(key);
  const std::string* text = value ? value->string() : nullptr;
  // A missing key or an empty string gives the fallback without a log line.
  if (value == nullptr || (text != nullptr && text->empty())) return fallback;
  std::optional<double> number = value->real();
  if (text != nullptr) {
    char* end = nullptr;
    const double read = std::strtod(text->c_str(), &end);
    // The whole string must parse: "2.5" gives 2.5, while "2.5s" leaves number as value->real()
    // gave it.
    if (end != text->c_str() && *end == '\0') number = read;
  }
  maximum = std::min(maximum, kLargestBound);
  // Accepted only when finite, above 0 and at most the capped maximum; 0, negatives, NaN and
  // values that are too large all fall through to the fallback below.
  if (number && std::isfinite(*number) && *number > 0 && *number <= maximum) return *number;
  std::lock_guard lock(refusedSettingsMutex_);
  // refusedSettings_ remembers each refused key, so a key read repeatedly is logged once, while
  // the fallback is returned every time.
  if (refusedSettings_.emplace(key).second) {
    const std::string shown = text ? "\"" + *text + "\"" : number ? shownNumber(*number) : "no number";
    log("Setting " + std::string(key) + " is " + shown + ", not a number above 0 and at most " + shownNumber(maximum) +
        ": " + shownNumber(fallback) + " is used");
  }
  return fallback;
}

std::uint64_t Bundle::countSetting(std::string_view key, std::uint64_t fallback, std::uint64_t maximum) const {
  // Rounds up: a setting of "2.5" gives 3.
  return static_cast<std::uint64_t>(
      std::ceil(positiveSetting(key, static_cast<double>(fallback), static_cast<double>(maximum))));
}

std::string Bundle::setting(std::string_view key) const {
  // When Settings.plist could not be used, every key reads as empty, and the reason is logged once
  // for the bundle.
  if (!settingsProblem_.empty()) {
    // Said once for the file, not once for every key it would have held.
    std::call_once(settingsProblemReported_, [this] {
      log("Settings file " + path_ + "/Settings.plist cannot be used (" + settingsProblem_ +
          "): every setting reads as empty");
    });
    return {};
  }
  const Value* value = settings_.find(key);
  const std::string* text = value ? value->string() : nullptr;
  // A missing, empty or non-string value is logged on every call, unlike the refusals in
  // positiveSetting.
  if (text == nullptr || text->empty()) {
    log("Setting " + std::string(key) + " is not set");
    return {};
  }
  return *text;
}

}  // namespace platform
