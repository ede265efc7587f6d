/*
 * Builds the cameras a capture client sees, from the current device profile's "Cameras" dictionary
 * or, without it, from the machine's own cameras. listDevices turns each "Back" and "Front" entry
 * into a CaptureDevice whose frames come from a picture, a folder of pictures or a host camera
 * claimed through takeHostCamera, so one host camera never serves both positions. currentDevices
 * caches that list per profile object, and devicesWithMediaType and defaultDeviceWithMediaType
 * read only that cache.
 */
#include "platform/capture/CaptureDevice.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/capture/FrameSource.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace av {
namespace {

using Devices = std::vector<std::shared_ptr<CaptureDevice>>;

// One camera position; its key also forms the uniqueID of a picture camera, such as "camera:Back".
struct PositionEntry {
  CaptureDevicePosition position;
  const char* key;   // in the profile's "Cameras"
  const char* name;  // the device's name
};
// Order matters: Back is listed first and claims a host camera before Front does.
constexpr PositionEntry kPositions[] = {
    {CaptureDevicePosition::Back, "Back", "Back Camera"},
    {CaptureDevicePosition::Front, "Front", "Front Camera"},
};
constexpr const char* kHostCamera = "Host";

// The machine's camera for a position: one facing that way, else the first not taken.
std::optional<HostCamera> takeHostCamera(std::vector<HostCamera>& cameras, CaptureDevicePosition position) {
  // An exact facing match first, only then an Unspecified camera; a camera facing the other way is
  // never taken, so a machine with only a Front camera gives no Back camera and that camera goes
  // to Front.
  auto it = std::find_if(cameras.begin(), cameras.end(), [&](const HostCamera& c) { return c.position == position; });
  if (it == cameras.end()) {
    it = std::find_if(cameras.begin(), cameras.end(),
                      [](const HostCamera& c) { return c.position == CaptureDevicePosition::Unspecified; });
  }
  if (it == cameras.end()) return std::nullopt;
  // Erasing the camera from the shared list keeps the other position from taking it too.
  HostCamera camera = std::move(*it);
  cameras.erase(it);
  return camera;
}

// The camera a profile entry describes, or nullptr (logged) when it names nothing usable.
std::shared_ptr<CaptureDevice> profileCamera(const PositionEntry& entry, const platform::Value& value,
                                             std::vector<HostCamera>& hostCameras) {
  const std::string where = std::string("device.plist: Cameras.") + entry.key;
  const std::string* text = value.string();
  if (text == nullptr) {
    platform::log(where + ": not a string; no camera there");
    return nullptr;
  }
  if (*text == kHostCamera) {
    auto camera = takeHostCamera(hostCameras, entry.position);
    if (!camera) {
      platform::log(where + ": the machine has no camera for it; no camera there");
      return nullptr;
    }
    // A host camera keeps its own uniqueID and name but takes the entry's position, even when it
    // faces Unspecified.
    return std::make_shared<CaptureDevice>(camera->uniqueID, camera->name, entry.position, camera->source);
  }
  const std::string path = platform::DevicePath::resolve(*text);
  bool folder = false;
  std::shared_ptr<FrameSource> source;
  // Only absolute texts are looked up, checked on the unresolved text; fileExists reports through
  // folder which source to make, and a relative text, a missing file or an empty source from
  // either maker ends in the log below.
  if (!text->empty() && text->front() == '/' && platform::fs::fileExists(path, &folder)) {
    source = folder ? makeFolderSource(path) : makePictureSource(path);
  }
  if (!source) {
    platform::log(where + ": no picture or folder of pictures at \"" + *text + "\"; no camera there");
    return nullptr;
  }
  return std::make_shared<CaptureDevice>(std::string("camera:") + entry.key, entry.name, entry.position,
                                         std::move(source));
}

Devices listDevices(const platform::DeviceProfile& profile) {
  Devices devices;
  const platform::Value* cameras = profile.raw.find("Cameras");
  // No "Cameras" entry: host cameras fill both positions, at most one each.
  if (cameras == nullptr) {
    std::vector<HostCamera> host = hostCameras();
    for (const PositionEntry& entry : kPositions) {
      if (auto camera = takeHostCamera(host, entry.position)) {
        devices.push_back(std::make_shared<CaptureDevice>(camera->uniqueID, camera->name, entry.position,
                                                          camera->source));
      }
    }
    return devices;
  }
  const platform::Dictionary* entries = cameras->dictionary();
  // A "Cameras" entry that is not a dictionary gives no cameras at all, unlike an absent entry.
  if (entries == nullptr) {
    platform::log("device.plist: Cameras: not a dictionary; no cameras");
    return devices;
  }
  std::vector<HostCamera> host;
  bool hostListed = false;
  for (const PositionEntry& entry : kPositions) {
    const platform::Value* value = entries->find(entry.key);
    if (value == nullptr) continue;
    // Host cameras are listed lazily and at most once, only when some entry says "Host"; both
    // positions share this list so the claiming in takeHostCamera holds across them.
    if (!hostListed && value->string() && *value->string() == kHostCamera) {
      host = hostCameras();
      hostListed = true;
    }
    if (auto device = profileCamera(entry, *value, host)) devices.push_back(std::move(device));
  }
  return devices;
}

// The devices of the current profile, made once per profile. Listed unlocked (listing the
// machine's cameras waits for the main thread); a concurrent first caller that finishes earlier wins.
Devices currentDevices() {
  // Shared by every caller under mutex; listedFor compares profile addresses, so a new profile
  // object means a new list.
  static std::mutex mutex;
  static const platform::DeviceProfile* listedFor = nullptr;
  static Devices devices;
  const platform::DeviceProfile& profile = platform::DeviceProfile::current();
  {
    std::lock_guard lock(mutex);
    if (listedFor == &profile) return devices;
  }
  Devices listed = listDevices(profile);
  std::lock_guard lock(mutex);
  // If another caller stored a list for this profile meanwhile, that list is kept and this one
  // dropped, so every caller gets the same device objects.
  if (listedFor != &profile) {
    devices = std::move(listed);
    listedFor = &profile;
  }
  return devices;
}

}  // namespace

CaptureDevice::CaptureDevice(std::string uniqueID, std::string localizedName, CaptureDevicePosition position,
                             std::shared_ptr<FrameSource> source)
    : uniqueID_(std::move(uniqueID)),
      localizedName_(std::move(localizedName)),
      position_(position),
      source_(std::move(source)) {}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devicesWithMediaType(std::string_view mediaType) {
  // Only video has devices; audio or any other type gets an empty list.
  if (mediaType != MediaTypeVideo) return {};
  return currentDevices();
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDeviceWithMediaType(std::string_view mediaType) {
  const Devices devices = devicesWithMediaType(mediaType);
  for (const auto& device : devices) {
    if (device->position() == CaptureDevicePosition::Back) return device;
  }
  return devices.empty() ? nullptr : devices.front();
}

}  // namespace av
