#pragma once
// A wallpaper package installed as a plug-in folder of the procedural wallpaper folder, without
// ever leaving the plug-in half there. The package is read through one open file (PackageFile)
// whose descriptor served its check, so the bytes installed are the bytes checked. Under the
// install lock (below), the package's directory is read (no further than the entry limit) and
// checked against the limits (entries, unpacked bytes, expansion over the package's size) before
// anything is written; the package is unpacked into a staging folder beside the procedural
// wallpaper folder (same file system) within the byte limit, counted on the bytes actually
// written; the staged tree is checked against the directory (every entry there as a plain file of
// its size or a folder: an entry the disk had no room or no inode for is caught here) and to hold
// exactly "<Name>.bundle/" with the executable "<Name>" and "Info.plist"; with a version given, the
// staged Info.plist must say it and the installed plug-in must not be newer. The bundle then gets
// its permissions (0755 for folders and the executable, 0644 for every other file), is flushed to
// disk and, unless the package file was written into meanwhile, swapped in by rename; the old
// folder goes afterwards. Until that rename the old plug-in stays as it was, whatever happens (a
// failure, a full disk, an exception, a stop, the process killed); after it the new one is
// complete.
//
// A stop asked for (Package::stopRequested, asked at each safe point: while waiting for the lock,
// before each entry and each chunk unpacked, each file flushed, and last before the swap) ends the
// install there, as a failure that leaves the old plug-in.
//
// The install lock: an exclusive flock on "/System/Library/.ProceduralWallpaper.lock", beside the
// procedural wallpaper folder, held for the whole install, so that two processes on one device
// never install at once (the second waits). Staging folders left by a killed install are removed
// only under it, so a live one is never taken for a leftover.
//
// Runs on any thread (the installer calls it on a background queue); it blocks while it works.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/DynamicWall/ListView/PackageFile.h"

namespace PluginFolder {

// Device paths: the procedural wallpaper folder, the prefix of the staging folders beside it, and
// the install lock.
inline constexpr const char* kProceduralWallpaperFolder = "/System/Library/ProceduralWallpaper";
inline constexpr const char* kStagingPrefix = "/System/Library/.ProceduralWallpaper-staging-";
inline constexpr const char* kLockFile = "/System/Library/.ProceduralWallpaper.lock";

// What a package may unpack to; 0 is no limit.
struct Limits {
  std::uint64_t unpackedBytes = 0;  // data bytes of all files
  std::uint64_t entries = 0;        // entries of the archive
  double expansionRatio = 0;        // unpacked bytes over the package's size

  // The main bundle's settings "PackageUnpackedLimit", "PackageEntryLimit" and
  // "PackageExpansionLimit" (Bundle::countSetting, positiveSetting: a count's fraction rounds up);
  // one missing, or not a number above 0 and at most 64 GiB, 1000000 entries or 100000 times,
  // takes its default (512 MiB, 10000 entries, 100 times).
  static Limits fromSettings();
};

// How long an install waits for another one (of another process) to end.
inline constexpr std::chrono::milliseconds kLockWait = std::chrono::seconds(120);

struct Package {
  std::string bundleName;
  std::string password;
  std::string version;  // the sealed CFBundleVersion; "" checks none
  Limits limits;
  std::function<bool()> stopRequested;  // asked at each safe point; empty: never
  std::chrono::milliseconds lockWait = kLockWait;
};

struct Result {
  bool ok = false;
  std::string error;  // why it failed, for the console
  // The package itself is at fault (no archive, past a limit, a wrong layout or version, an entry
  // outside its folder or of another password, written into meanwhile), not the device (the lock,
  // the disk, a stop): a cached copy of it is of no use.
  bool packageAtFault = false;
};

// The package opened (and checked) already, read through that open file alone.
Result install(const PackageFile& file, const Package& package);
// The package at the host path as the plug-in `bundleName`, with the settings' limits and no version.
Result install(const std::string& zipPath, const std::string& bundleName, const std::string& password);

// The CFBundleVersion of the installed plug-in, or nullopt (none installed, or none readable).
std::optional<std::string> installedVersion(const std::string& bundleName);
// Why a bundle of that version may not replace the installed plug-in (it is older), or nullopt.
std::optional<std::string> refusedVersion(const std::string& bundleName, const std::string& version);

// Orders two versions ("1.10.2", "1.0b2"): dot-separated parts compared one by one (missing or
// empty parts count as 0), each run of digits in a part as a number and each run of other
// characters as text; a part that goes on with letters after its number is a pre-release and
// orders before the number alone ("1.0b2" before "1.0", "1.9" before "1.10"). -1, 0 or 1.
int compareVersions(const std::string& a, const std::string& b);

}  // namespace PluginFolder
