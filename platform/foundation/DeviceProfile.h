#pragma once
// The simulated device's profile, "<root>/device.plist". Every entry is optional:
//
//   HardwareModel      string   kernel machine identifier, e.g. "iPhone6,1" (default: uname machine)
//   SystemName         string   e.g. "iPhone OS" (default "iPhone OS")
//   SystemVersion      string   e.g. "7.1" (default "7.1")
//   ScreenWidth        real     screen width in points, 100 to 2048 (default 320)
//   ScreenHeight       real     screen height in points, 100 to 2048 (default 568)
//   ScreenScale        real     points to pixels, 1 to 3 (default 2)
//   VendorIdentifier   string   identifierForVendor (absent: none)
//   AdvertisingIdentifier string advertising identifier (absent: none)
//   AdvertisingTrackingEnabled bool (default true)
//   Extra keys are kept in `raw` for the layers that need them (display, network, sensors, the
//   cameras: "Cameras", see platform/capture/CaptureDevice.h).
//
// A value of the wrong type, or a number that is not finite or lies outside its range, makes the
// whole profile unusable: every screen is sized from these numbers, and a screen of no pixels or of
// more than memory holds cannot be drawn.

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

struct DeviceProfile {
  std::string hardwareModel;
  std::string systemName = "iPhone OS";
  std::string systemVersion = "7.1";
  double screenWidth = 320;
  double screenHeight = 568;
  double screenScale = 2;
  std::optional<std::string> vendorIdentifier;
  std::optional<std::string> advertisingIdentifier;
  bool advertisingTrackingEnabled = true;
  bool fromFile = false;  // whether a profile file was read
  Dictionary raw;         // the whole file as read

  // The profile of the current device root, read once and cached; reload() reads it anew.
  static const DeviceProfile& current();
  static void reload();
  // Reads a profile file; a missing or unusable file gives the defaults (an unusable one with a
  // console line naming the file and why, and the key at fault).
  static DeviceProfile load(const std::string& hostPath);
  // Reads and checks a profile file: nullopt when it cannot be used, with the reason in *error
  // ("missing" when there is no file; for a refused value, the key and why).
  static std::optional<DeviceProfile> read(const std::string& hostPath, std::string* error = nullptr);
  // The first entry of a profile that cannot be used, as one text naming the key and why
  // ("\"ScreenHeight\" is inf, not a number of points from 100 to 2048"); nullopt when all can.
  static std::optional<std::string> refusedEntry(const Dictionary& file);
  // The kernel's machine identifier (uname).
  static std::string kernelMachine();
};

}  // namespace platform
