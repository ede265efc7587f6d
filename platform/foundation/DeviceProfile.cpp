#include "platform/foundation/DeviceProfile.h"

#include <sys/utsname.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Log.h"

namespace platform {
namespace {

std::mutex profileMutex;
const DeviceProfile* currentProfile = nullptr;
// Every profile handed out stays alive: callers may keep the reference current() gave them.
std::vector<std::unique_ptr<DeviceProfile>> loadedProfiles;

std::optional<std::string> optionalString(const Dictionary& dictionary, std::string_view key) {
  if (const Value* value = dictionary.find(key))
    if (const std::string* text = value->string()) return *text;
  return std::nullopt;
}

double number(const Dictionary& dictionary, std::string_view key, double fallback) {
  const Value* value = dictionary.find(key);
  return value ? value->real().value_or(fallback) : fallback;
}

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
    if (currentProfile) return *currentProfile;
  }
  return install(std::move(profile));
}

void DeviceProfile::reload() { install(loadCurrent()); }

DeviceProfile DeviceProfile::load(const std::string& hostPath) {
  DeviceProfile profile;
  std::string error;
  const auto contents = Value::fromPlistFile(hostPath, &error);
  const Dictionary* dictionary = contents ? contents->dictionary() : nullptr;
  if (!dictionary) {
    profile.hardwareModel = kernelMachine();
    // No file is the usual case; a file that says nothing usable is worth a line.
    if (contents) error = "a property list, but no dictionary";
    if (error != "missing") {
      log("Device profile " + hostPath + " cannot be used (" + error +
          "): running with the default profile and this machine's model \"" + profile.hardwareModel + "\"");
    }
    return profile;
  }
  const Dictionary& file = *dictionary;
  profile.fromFile = true;
  profile.raw = file;
  profile.hardwareModel = optionalString(file, "HardwareModel").value_or(kernelMachine());
  profile.systemName = optionalString(file, "SystemName").value_or(profile.systemName);
  profile.systemVersion = optionalString(file, "SystemVersion").value_or(profile.systemVersion);
  profile.screenWidth = number(file, "ScreenWidth", profile.screenWidth);
  profile.screenHeight = number(file, "ScreenHeight", profile.screenHeight);
  profile.screenScale = number(file, "ScreenScale", profile.screenScale);
  profile.vendorIdentifier = optionalString(file, "VendorIdentifier");
  profile.advertisingIdentifier = optionalString(file, "AdvertisingIdentifier");
  if (const Value* tracking = file.find("AdvertisingTrackingEnabled"))
    profile.advertisingTrackingEnabled = tracking->boolean().value_or(profile.advertisingTrackingEnabled);
  return profile;
}

std::string DeviceProfile::kernelMachine() {
  utsname names{};
  if (uname(&names) != 0) return {};
  return names.machine;
}

}  // namespace platform
