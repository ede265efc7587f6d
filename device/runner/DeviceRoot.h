#pragma once
// Prepares a device root from the build tree, as the phone's system would stand after an update:
//
//   /System/Library/Frameworks/libTapestraPlatform.so   the platform library
//   /System/Library/CoreServices/SpringBoard.app/        the home screen
//   /usr/bin/respring                                   respring of this device
//   /Applications/Tapestra.app/                         the application bundle
//   /Developer/Camera/                                  what the cameras see: back/ (frames), front.jpg
//   /System/Library/ProceduralWallpaper/ProceduralWallpapers.bundle/
//                                                       the stock bokeh wallpaper: for the profile's device
//                                                       class a background and a thumbnail under each stock
//                                                       name, and bokeh.png; only files that are missing
//   /System/Library/ProceduralWallpaper/, /var/mobile/... and the other folders of the device
//   /device.plist                                       a default profile (an existing one stays), whose
//                                                       "Cameras" are the pictures of /Developer/Camera
//
// Files are copied only when their bytes differ, each written aside and renamed into place, so a
// program of the device that runs meanwhile keeps its own copy. What the device wrote itself
// (installed wallpapers, preferences, logs) stays.

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace runner {

struct Result {
  bool ok = true;
  std::string error;  // one line naming the file at fault
};

// Reads "<root>/device.plist"; nullopt when there is none; an error when it is not a property
// list holding a dictionary or holds a value the device cannot run with (the key and why).
Result readProfile(const std::string& root, std::optional<platform::Dictionary>& profile);

// Prepares `root` (a host folder, made when missing) from the build tree `build`.
Result prepareDeviceRoot(const std::string& root, const std::string& build);

// Sets the profile's "Display" to `display`, or removes it for "" (headless).
Result setProfileDisplay(const std::string& root, const std::string& display);

// The loopback port of the application's "CatalogueURL" setting (the bundle's Settings.plist in the
// root); nullopt, with the reason, when it names no port of this machine.
std::optional<int> cataloguePort(const std::string& root, std::string& why);

}  // namespace runner
