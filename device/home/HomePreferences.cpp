/*
 * Keeps the home screen's wallpaper choice and its safe-mode records in one defaults domain, and
 * the crash marks around a bundle's loading in two files. markLoading writes a mark before a
 * bundle is loaded, trustLoading renames it to the drawing mark, and clearLoading removes both. At
 * the next start takeCrashMarks turns any mark it finds into a fault on that bundle's record and
 * turns the record off. records and setRecords convert between the stored dictionary keyed by
 * bundle name and SafeModeRecord, and turnOn switches records back on; a fault that takeCrashMarks
 * sets in recordFault_ stops markLoading from writing new marks.
 */
#include "device/home/HomePreferences.h"

#include <unistd.h>

#include <algorithm>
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
constexpr const char* kTookItDown = "took the home screen down";
constexpr int kMostFaults = 1000000;  // a count that cannot overflow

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
  // A preset outside 1..kMaxPreset, such as 0 or kMaxPreset + 1, becomes 1.
  return WallpaperChoice{identifier, preset >= 1 && preset <= kMaxPreset ? static_cast<int>(preset) : 1};
}

void HomePreferences::setChoice(const std::optional<WallpaperChoice>& choice) {
  // An empty identifier counts as no choice: both keys are removed.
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

bool HomePreferences::markLoading(const WallpaperBundle& bundle, std::string* why, const std::string& identifier) {
  // Once takeCrashMarks could not read or record a mark, no new mark is written over it; the
  // caller learns why through why.
  if (!recordFault_.empty()) {
    if (why != nullptr) *why = recordFault_;
    return false;
  }
  const std::string path = markPath();
  platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path), true);
  platform::Dictionary mark{{"bundle", bundle.name}, {"library", bundle.fingerprint}};
  if (!identifier.empty()) mark.set("identifier", identifier);
  // Written through a temporary file that reaches the disk before it is renamed into place: the
  // bundle's code may take the machine's power with it.
  if (!platform::Value(std::move(mark)).writeToFile(path)) {
    if (why != nullptr) *why = "cannot write the safe-mode mark " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

void HomePreferences::trustLoading() {
  // The loading mark becomes the drawing mark; if the rename fails the loading mark is removed
  // instead.
  if (::rename(markPath().c_str(), drawingPath().c_str()) != 0) ::unlink(markPath().c_str());
}

void HomePreferences::clearLoading() {
  ::unlink(markPath().c_str());
  ::unlink(drawingPath().c_str());
}

std::vector<SafeModeRecord> HomePreferences::records() const {
  std::vector<SafeModeRecord> records;
  const platform::Value stored = defaults_.objectForKey(kSafeModeKey);
  const platform::Dictionary* entries = stored.dictionary();
  if (entries == nullptr) return records;
  for (const auto& [name, value] : *entries) {
    SafeModeRecord record{.bundle = name};
    // A bare string is the library alone: two faults, off, with the default reason.
    if (const std::string* library = value.string()) {
      // Written before faults were counted: skipped until installed anew.
      record.library = *library;
      record.faults = 2;
      record.off = true;
      record.reason = kTookItDown;
    } else if (value.isDictionary()) {
      record.identifier = value["identifier"].stringOr();
      record.library = value["library"].stringOr();
      // Clamped to 0..kMostFaults, so a stored negative reads as 0.
      record.faults = static_cast<int>(std::clamp<std::int64_t>(value["faults"].integerOr(), 0, kMostFaults));
      record.off = value["off"].boolOr();
      record.reason = value["reason"].stringOr(kTookItDown);
    } else {
      // An entry of any other kind is dropped.
      continue;
    }
    records.push_back(std::move(record));
  }
  return records;
}

void HomePreferences::setRecords(const std::vector<SafeModeRecord>& records) {
  platform::Dictionary entries;
  for (const SafeModeRecord& record : records) {
    platform::Dictionary entry{
        {"library", record.library}, {"faults", record.faults}, {"off", record.off}, {"reason", record.reason}};
    if (!record.identifier.empty()) entry.set("identifier", record.identifier);
    entries.set(record.bundle, std::move(entry));
  }
  // Only sets the value; callers save() when it must reach the disk.
  defaults_.setObject(kSafeModeKey, std::move(entries));
}

std::vector<SafeModeRecord> HomePreferences::takeCrashMarks(bool afterHang) {
  std::vector<SafeModeRecord> turnedOff;
  // The loading mark first, then the drawing mark; records() is read afresh each time, so two
  // marks for one bundle and library add two faults.
  for (const bool drawing : {false, true}) {
    const std::string path = drawing ? drawingPath() : markPath();
    if (!platform::fs::fileExists(path)) continue;
    // An unreadable mark is left in place and blocks new marks through recordFault_.
    const platform::PreferencesFile mark = platform::readPreferencesFile(path);  // a damaged one is moved aside
    if (!mark.writable) {
      recordFault_ = "the safe-mode mark " + path + " cannot be read";
      continue;
    }
    const auto text = [&](const char* key) {
      const platform::Value* value = mark.values.find(key);
      return value != nullptr ? value->stringOr() : std::string();
    };
    const std::string name = text("bundle");
    // A mark with no bundle name is removed and counts for nothing.
    if (name.empty()) {
      ::unlink(path.c_str());
      continue;
    }
    std::vector<SafeModeRecord> all = records();
    auto record = std::find_if(all.begin(), all.end(), [&](const SafeModeRecord& r) { return r.bundle == name; });
    if (record == all.end()) record = all.insert(all.end(), SafeModeRecord{.bundle = name});
    // With the same library 3 faults become 4 below; with a new one the count restarts and becomes
    // 1.
    if (record->library != text("library")) record->faults = 0;  // installed anew since: counted anew
    record->library = text("library");
    if (!text("identifier").empty()) record->identifier = text("identifier");
    record->faults = std::min(record->faults + 1, kMostFaults);
    record->off = true;
    record->reason = std::string(afterHang ? "stopped answering" : kTookItDown) +
                     (drawing ? " while it was drawing" : " while it was loading");
    turnedOff.push_back(*record);
    setRecords(all);
    // The mark goes only once the record is on the disk; until then no other mark may replace it.
    if (save()) {
      ::unlink(path.c_str());
    } else {
      // The mark stays, and recordFault_ stops markLoading until the process starts anew.
      recordFault_ = "the fault of " + name + ".bundle cannot be recorded in " + filePath();
    }
  }
  return turnedOff;
}

// A record that is off but has another fingerprint, a bundle installed anew, does not count.
std::optional<SafeModeRecord> HomePreferences::offRecord(const WallpaperBundle& bundle) const {
  for (const SafeModeRecord& record : records()) {
    if (record.bundle == bundle.name && record.off && record.library == bundle.fingerprint) return record;
  }
  return std::nullopt;
}

// Saves and returns true only when some record was off and matched.
bool HomePreferences::turnOn(const std::function<bool(const SafeModeRecord&)>& which) {
  std::vector<SafeModeRecord> all = records();
  bool changed = false;
  for (SafeModeRecord& record : all) {
    if (!record.off || !which(record)) continue;
    record.off = false;
    changed = true;
  }
  if (!changed) return false;
  setRecords(all);
  save();
  return true;
}

void HomePreferences::endedInOrder() {
  // Records with one fault come back on; those with two or more stay off.
  turnOn([](const SafeModeRecord& record) { return record.faults <= 1; });
}

bool HomePreferences::turnOnAgain(const std::string& name) {
  // Matches by bundle name or by wallpaper identifier.
  return turnOn([&name](const SafeModeRecord& record) { return record.bundle == name || record.identifier == name; });
}

std::string SafeModeRecord::who() const {
  const std::string name = bundle + ".bundle";
  // The identifier is shown only when it differs from the bundle name.
  return identifier.empty() || identifier == bundle ? name : name + " (\"" + identifier + "\")";
}

std::string SafeModeRecord::until() const {
  return faults > 1 ? "until it is chosen again or installed anew" : "until the next respring";
}

std::string SafeModeRecord::turnedOff() const {
  const std::string count = faults > 1 ? " (" + std::to_string(faults) + " faults)" : "";
  const std::string back = faults > 1
                               ? "choose it in the wallpaper strip or with SpringBoard --wallpaper, or install it anew"
                               : "respring to bring it back";
  // With faults 3 this reads "... (3 faults); it is off until it is chosen again or installed
  // anew: choose it ...".
  return "Safe mode: " + who() + " " + reason + count + "; it is off " + until() + ": " + back;
}

}  // namespace home
