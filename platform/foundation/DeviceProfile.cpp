/*
 * Builds the simulated device's profile from device.plist in the device root. It checks ranges and
 * types, and falls back to built-in defaults with the host kernel's machine name. current() loads
 * the profile once, lazily, and reload() installs a fresh one. Both keep every installed profile
 * owned in loadedProfiles, so references handed out earlier stay valid.
 */
#include "platform/foundation/DeviceProfile.h"

#include <sys/utsname.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Log.h"

namespace platform {
namespace {

// Guards currentProfile and loadedProfiles.
std::mutex profileMutex;
const DeviceProfile* currentProfile = nullptr;
// Every profile handed out stays alive: callers may keep the reference current() gave them.
std::vector<std::unique_ptr<DeviceProfile>> loadedProfiles;

// Gives nullopt both when the key is absent and when its value is not a string.
std::optional<std::string> optionalString(const Dictionary& dictionary, std::string_view key) {
  if (const Value* value = dictionary.find(key))
    if (const std::string* text = value->string()) return *text;
  return std::nullopt;
}

// Falls back when the key is absent or when real() gives no value.
double number(const Dictionary& dictionary, std::string_view key, double fallback) {
  const Value* value = dictionary.find(key);
  return value ? value->real().value_or(fallback) : fallback;
}

// The ranges of the screen's numbers: from the smallest phone to the largest tablet with room to
// spare, and never a frame of no pixels or of more than a few hundred megabytes.
struct NumberEntry {
  const char* key;
  double least, most;
  const char* what;
};
constexpr NumberEntry kNumberEntries[] = {
    {"ScreenWidth", 100, 2048, "a number of points"},
    {"ScreenHeight", 100, 2048, "a number of points"},
    {"ScreenScale", 1, 3, "a scale"},
};
constexpr const char* kStringEntries[] = {"HardwareModel", "SystemName", "SystemVersion", "VendorIdentifier",
                                          "AdvertisingIdentifier"};
constexpr const char* kBooleanEntries[] = {"AdvertisingTrackingEnabled"};

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Spells NaN itself so that the message reads the same whatever printf writes for it. Other values
// use %g, so 2048 gives "2048".
std::string numberText(double value) {
  if (std::isnan(value)) return "NaN";
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The old current profile stays in loadedProfiles, so references to it keep working after a
// reload.
const DeviceProfile& install(std::unique_ptr<DeviceProfile> profile) {
  std::lock_guard lock(profileMutex);
  currentProfile = profile.get();
  loadedProfiles.push_back(std::move(profile));
  return *currentProfile;
}

std::unique_ptr<DeviceProfile> loadCurrent() {
  return std::make_unique<DeviceProfile>(DeviceProfile::load(DevicePath::root() + "/device.plist"));
}

}  // namespace

const DeviceProfile& DeviceProfile::current() {
  {
    std::lock_guard lock(profileMutex);
    if (currentProfile) return *currentProfile;
  }
  // Loaded unlocked (reading the file may log, find the root, ...); a concurrent first reader
  // that finishes earlier wins.
  auto profile = loadCurrent();
  {
    std::lock_guard lock(profileMutex);
    // A thread that installed meanwhile wins, and the profile just loaded is dropped.
    if (currentProfile) return *currentProfile;
  }
  return install(std::move(profile));
}

void DeviceProfile::reload() { install(loadCurrent()); }

// Gives the first problem found, checking numbers, then strings, then booleans; an absent key is
// fine. For example, a ScreenScale of 4 gives "\"ScreenScale\" is 4, not a scale from 1 to 3".
std::optional<std::string> DeviceProfile::refusedEntry(const Dictionary& file) {
  for (const NumberEntry& entry : kNumberEntries) {
    const Value* value = file.find(entry.key);
    if (value == nullptr) continue;
    if (!value->isNumber()) return quoted(entry.key) + " is not a number";
    const double number = *value->real();
    // Written so that NaN fails too.
    if (!(std::isfinite(number) && number >= entry.least && number <= entry.most)) {
      return quoted(entry.key) + " is " + numberText(number) + ", not " + entry.what + " from " +
             numberText(entry.least) + " to " + numberText(entry.most);
    }
  }
  for (const char* key : kStringEntries) {
    if (const Value* value = file.find(key); value != nullptr && !value->isString()) return quoted(key) + " is not a string";
  }
  for (const char* key : kBooleanEntries) {
    // The value is refused when boolean() yields no value.
    if (const Value* value = file.find(key); value != nullptr && !value->boolean()) return quoted(key) + " is not a boolean";
  }
  return std::nullopt;
}

// Never fails: an unreadable or refused file gives the default profile with the kernel's machine
// name. It logs unless the error text is "missing".
DeviceProfile DeviceProfile::load(const std::string& hostPath) {
  std::string error;
  if (auto profile = read(hostPath, &error)) return std::move(*profile);
  DeviceProfile profile;
  profile.hardwareModel = kernelMachine();
  // No file is the usual case; a file that says nothing usable is worth a line.
  if (error != "missing") {
    log("Device profile " + hostPath + " cannot be used (" + error +
        "): running with the default profile and this machine's model \"" + profile.hardwareModel + "\"");
  }
  return profile;
}

// error, when not null, gets why from fromPlistFile, "a property list, but no dictionary", or the
// refusal from refusedEntry.
std::optional<DeviceProfile> DeviceProfile::read(const std::string& hostPath, std::string* error) {
  std::string why;
  const auto contents = Value::fromPlistFile(hostPath, &why);
  const Dictionary* dictionary = contents ? contents->dictionary() : nullptr;
  std::optional<std::string> refused;
  if (dictionary == nullptr) {
    refused = contents ? "a property list, but no dictionary" : why;
  } else {
    refused = refusedEntry(*dictionary);
  }
  if (refused) {
    if (error != nullptr) *error = std::move(*refused);
    return std::nullopt;
  }
  const Dictionary& file = *dictionary;
  DeviceProfile profile;
  profile.fromFile = true;
  profile.raw = file;
  // Absent keys keep DeviceProfile's defaults; hardwareModel falls back to the kernel's machine
  // name instead.
  profile.hardwareModel = optionalString(file, "HardwareModel").value_or(kernelMachine());
  profile.systemName = optionalString(file, "SystemName").value_or(profile.systemName);
  profile.systemVersion = optionalString(file, "SystemVersion").value_or(profile.systemVersion);
  profile.screenWidth = number(file, "ScreenWidth", profile.screenWidth);
  profile.screenHeight = number(file, "ScreenHeight", profile.screenHeight);
  profile.screenScale = number(file, "ScreenScale", profile.screenScale);
  profile.vendorIdentifier = optionalString(file, "VendorIdentifier");
  profile.advertisingIdentifier = optionalString(file, "AdvertisingIdentifier");
  // The tracking flag changes only when the key is present.
  if (const Value* tracking = file.find("AdvertisingTrackingEnabled"))
    profile.advertisingTrackingEnabled = tracking->boolean().value_or(profile.advertisingTrackingEnabled);
  return profile;
}

// The machine field of uname, or an empty string when uname fails.
std::string DeviceProfile::kernelMachine() {
  utsname names{};
  if (uname(&names) != 0) return {};
  return names.machine;
}

}  // namespace platform
