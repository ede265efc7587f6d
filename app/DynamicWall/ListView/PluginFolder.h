#pragma once
// A wallpaper package installed as a plug-in folder of the procedural wallpaper folder, without
// ever leaving the plug-in half there: the package is unpacked into a staging folder beside the
// procedural wallpaper folder (same file system), checked to hold exactly "<Name>.bundle/" with the
// executable "<Name>" and "Info.plist", given its permissions (0755 for folders and the executable,
// 0644 for every other file), flushed to disk and then swapped in by rename; the old folder goes
// afterwards. Until that rename the old plug-in stays as it was, whatever happens (a failure, a
// full disk, the process killed); after it the new one is complete. Staging folders left by a
// killed install are removed by the next install.

#include <string>

namespace PluginFolder {

// Device paths: the procedural wallpaper folder, and the prefix of the staging folders beside it.
inline constexpr const char* kProceduralWallpaperFolder = "/System/Library/ProceduralWallpaper";
inline constexpr const char* kStagingPrefix = "/System/Library/.ProceduralWallpaper-staging-";

struct Result {
  bool ok = false;
  std::string error;  // why it failed, for the console
};

// Installs the package (a host path) as the plug-in `bundleName`, opening it with the password.
Result install(const std::string& zipPath, const std::string& bundleName, const std::string& password);

// Removes the staging folders that earlier installs left; the number removed.
int removeStagingLeftovers();

}  // namespace PluginFolder
