#include "device/home/HomePreferences.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace home {

namespace {

constexpr const char* kIdentifierKey = "SBProceduralWallpaperIdentifier";
constexpr const char* kPresetKey = "SBProceduralWallpaperPreset";
constexpr const char* kMarkFile = "/var/mobile/Library/SpringBoard/LoadingWallpaper.plist";
constexpr const char* kDrawingFile = "/var/mobile/Library/SpringBoard/DrawingWallpaper.plist";
constexpr const char* kSafeModeKey = "SBWallpaperSafeMode";

}  // namespace

HomePreferences::HomePreferences() : defaults_(kHomePreferencesDomain) {}

bool HomePreferences::save() {
  if (defaults_.synchronize()) return true;
  platform::log("Cannot write the home screen's preferences " + filePath());
  return false;
}

std::optional<WallpaperChoice> HomePreferences::choice() const {
  const std::string identifier = defaults_.stringForKey(kIdentifierKey);
  if (identifier.empty()) return std::nullopt;
  const std::int64_t preset = defaults_.integerForKey(kPresetKey);
  return WallpaperChoice{identifier, preset >= 1 && preset <= kMaxPreset ? static_cast<int>(preset) : 1};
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

std::string HomePreferences::drawingPath() { return platform::DevicePath::resolve(kDrawingFile); }

bool HomePreferences::markLoading(const WallpaperBundle& bundle, std::string* why) {
  if (!recordFault_.empty()) {
    if (why != nullptr) *why = recordFault_;
    return false;
  }
  const std::string path = markPath();
  platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path), true);
  const platform::Value mark = platform::Dictionary{{"bundle", bundle.name}, {"library", bundle.fingerprint}};
  // Written through a temporary file that reaches the disk before it is renamed into place: the
  // bundle's code may take the machine's power with it.
  if (!mark.writeToFile(path)) {
    if (why != nullptr) *why = "cannot write the safe-mode mark " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

void HomePreferences::trustLoading() {
  if (::rename(markPath().c_str(), drawingPath().c_str()) != 0) ::unlink(markPath().c_str());
}

void HomePreferences::clearLoading() {
  ::unlink(markPath().c_str());
  ::unlink(drawingPath().c_str());
}

std::vector<CrashedBundle> HomePreferences::takeCrashMarks(bool afterHang) {
  std::vector<CrashedBundle> crashed;
  for (const bool drawing : {false, true}) {
    const std::string path = drawing ? drawingPath() : markPath();
    if (!platform::fs::fileExists(path)) continue;
    const platform::PreferencesFile mark = platform::readPreferencesFile(path);  // a damaged one is moved aside
    const platform::Value* name = mark.values.find("bundle");
    if (!mark.writable) {
      recordFault_ = "the safe-mode mark " + path + " cannot be read";
      continue;
    }
    if (name == nullptr || name->stringOr().empty() || (drawing && !afterHang)) {
      ::unlink(path.c_str());
      continue;
    }
    platform::Value skipped = defaults_.objectForKey(kSafeModeKey);
    if (!skipped.isDictionary()) skipped = platform::Dictionary{};
    const platform::Value* library = mark.values.find("library");
    skipped.dictionary()->set(name->stringOr(), library != nullptr ? library->stringOr() : std::string());
    defaults_.setObject(kSafeModeKey, std::move(skipped));
    // The mark goes only once the record is on the disk; until then no other mark may replace it.
    if (save()) {
      ::unlink(path.c_str());
    } else {
      recordFault_ = "the crash of " + name->stringOr() + ".bundle cannot be recorded in " + filePath();
    }
    crashed.push_back({name->stringOr(), drawing});
  }
  return crashed;
}

bool HomePreferences::isSkipped(const WallpaperBundle& bundle) const {
  const platform::Value skipped = defaults_.objectForKey(kSafeModeKey);
  const platform::Value& record = skipped[bundle.name];
  return record.isString() && *record.string() == bundle.fingerprint;
}

}  // namespace home
