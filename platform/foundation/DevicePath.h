#pragma once
// The simulated device's file system. Every absolute path of the device ("/var/mobile/Documents",
// "/System/Library/ProceduralWallpaper/") lies under one folder of the host, the device root.
//
// The root is found, in this order:
//   1. a root set by the program (setRoot), as tests and the device runner do;
//   2. the environment variable TAPESTRA_DEVICE_ROOT;
//   3. the nearest ancestor folder of the main bundle that holds a device profile ("device.plist")
//      or the marker file ".device-root" (a program started with an empty environment, as the
//      launcher starts the application, finds its root this way);
//   4. "./device-root" under the working directory.

#include <string>
#include <string_view>

namespace platform {

class DevicePath {
 public:
  // The device root as an absolute host path without a trailing slash.
  static std::string root();
  static void setRoot(std::string hostPath);
  // Forgets the root found so far, so that the next call finds it anew.
  static void resetRoot();

  // The host path of a device path. A path that already lies under the root is returned as it
  // stands; a trailing slash is kept. A relative path is returned unchanged.
  static std::string resolve(std::string_view devicePath);
  // The device path of a host path under the root ("/var/mobile/..."); unchanged otherwise.
  static std::string toDevice(std::string_view hostPath);
  static bool isUnderRoot(std::string_view hostPath);
};

}  // namespace platform
