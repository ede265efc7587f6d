#include "device/home/HomePreferences.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace home {

namespace {

constexpr const char* kIdentifierKey = "SBProceduralWallpaperIdentifier";
constexpr const char* kPresetKey = "SBProceduralWallpaperPreset";
constexpr const char* kMarkFile = "/var/mobile/Library/SpringBoard/LoadingWallpaper.plist";
constexpr const char* kSafeModeKey = "SBWallpaperSafeMode";

}  // namespace

HomePreferences::HomePreferences() : defaults_(kHomePreferencesDomain) {}

void HomePreferences::save() {
  if (!defaults_.synchronize()) platform::log("Cannot write the home screen's preferences " + filePath());
}

std::optional<WallpaperChoice> HomePreferences::choice() const {
  const std::string identifier = defaults_.stringForKey(kIdentifierKey);
  if (identifier.empty()) return std::nullopt;
  const std::int64_t preset = defaults_.integerForKey(kPresetKey);
  return WallpaperChoice{identifier, preset >= 1 && preset <= 1000 ? static_cast<int>(preset) : 1};
}

void HomePreferences::setChoice(const std::optional<WallpaperChoice>& choice) {
  if (choice && !choice->identifier.empty()) {
    defaults_.setObject(kIdentifierKey, choice->identifier);
    defaults_.setObject(kPresetKey, choice->preset);
  } else {
    defaults_.removeObjectForKey(kIdentifierKey);
    defaults_.removeObjectForKey(kPresetKey);
  }
  save();
}

std::string HomePreferences::markPath() { return platform::DevicePath::resolve(kMarkFile); }

void HomePreferences::markLoading(const WallpaperBundle& bundle) {
  const std::string path = markPath();
  platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path), true);
  const platform::Value mark = platform::Dictionary{{"bundle", bundle.name}, {"library", bundle.fingerprint}};
  if (!mark.writeToFile(path)) {
    platform::log("Cannot write the safe-mode mark " + path);
    return;
  }
  // On the disk before the bundle's code runs: that code may take the machine's power with it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void HomePreferences::clearLoading() { ::unlink(markPath().c_str()); }

std::optional<std::string> HomePreferences::takeCrashMark() {
  const std::string path = markPath();
  if (!platform::fs::fileExists(path)) return std::nullopt;
  const auto mark = platform::Value::fromPlistFile(path);
  ::unlink(path.c_str());
  const std::string name = mark ? (*mark)["bundle"].stringOr() : std::string();
  if (name.empty()) return std::nullopt;
  platform::Value skipped = defaults_.objectForKey(kSafeModeKey);
  if (!skipped.isDictionary()) skipped = platform::Dictionary{};
  skipped.dictionary()->set(name, (*mark)["library"].stringOr());
  defaults_.setObject(kSafeModeKey, std::move(skipped));
  save();
  return name;
}

bool HomePreferences::isSkipped(const WallpaperBundle& bundle) const {
  const platform::Value skipped = defaults_.objectForKey(kSafeModeKey);
  const platform::Value& record = skipped[bundle.name];
  return record.isString() && *record.string() == bundle.fingerprint;
}

}  // namespace home
