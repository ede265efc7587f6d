#pragma once
// An installed procedural-wallpaper bundle: "<Name>.bundle/" in the device's procedural wallpaper
// folder, holding the library "<Name>", "Info.plist" (CFBundleExecutable "<Name>",
// NSPrincipalClass, CFBundleIdentifier) and resources. The home screen reads the folder, loads
// the library with dlopen and finds the principal class through the library's one entry point.
// Every failure is a value with a reason the home screen logs; nothing throws.

#include <optional>
#include <string>
#include <vector>

#include "platform/springboard/ProceduralWallpaper.h"

namespace home {

// The device folder of the installed wallpapers and the stock wallpaper's bundle in it, which the
// home screen draws itself (it holds pictures, no library).
inline constexpr const char* kProceduralWallpaperFolder = "/System/Library/ProceduralWallpaper/";
inline constexpr const char* kStockWallpaperBundle = "ProceduralWallpapers.bundle";

struct WallpaperBundle {
  std::string name;            // "Halvenor"
  std::string path;            // host path of "Halvenor.bundle"
  std::string libraryPath;     // host path of "Halvenor.bundle/Halvenor"
  std::string principalClass;  // Info.plist's NSPrincipalClass
  // Size, modification time and inode of the library: a reinstalled bundle has another.
  std::string fingerprint;
};

template <typename T>
struct Checked {
  std::optional<T> value;
  std::string error;  // why there is no value
};

// The bundle folders in a host folder, by name; the stock wallpaper's bundle is not among them.
std::vector<std::string> wallpaperBundleFolders(const std::string& folder);

// Reads a bundle folder's Info.plist and checks the layout (the library named by
// CFBundleExecutable is the bundle's name and is there; a principal class is named).
Checked<WallpaperBundle> inspectWallpaperBundle(const std::string& path);

// Loads the library (dlopen; it is never unloaded) and finds its principal class through the
// entry point; checks the class against Info.plist and the protocol's version.
Checked<const springboard::SBFProceduralWallpaperClass*> loadPrincipalClass(const WallpaperBundle& bundle);

}  // namespace home
