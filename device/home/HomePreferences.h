#pragma once
// The home screen's preferences file, "/var/mobile/Library/Preferences/com.apple.springboard.plist"
// of the device: the chosen wallpaper (its identifier and preset) and the bundles safe mode skips.
//
//   SBProceduralWallpaperIdentifier  string   the chosen wallpaper's +identifier (absent: stock)
//   SBProceduralWallpaperPreset      integer  its preset, from 1
//   SBWallpaperSafeMode              dict     skipped bundles: name -> library fingerprint
//
// Safe mode: before the home screen runs a bundle's code it marks the bundle as loading, in the
// file "/var/mobile/Library/SpringBoard/LoadingWallpaper.plist" ("bundle" and "library"), written
// to disk before the code runs; the mark goes once that code has done its work (for the wallpaper
// shown: once frames have been drawn). A mark found at the next start names a bundle that took
// the home screen down; that bundle is then skipped until it is installed anew (its library
// changes).

#include <optional>
#include <string>

#include "device/home/WallpaperBundle.h"
#include "platform/foundation/UserDefaults.h"

namespace home {

inline constexpr const char* kHomePreferencesDomain = "com.apple.springboard";

struct WallpaperChoice {
  std::string identifier;
  int preset = 1;
  friend bool operator==(const WallpaperChoice&, const WallpaperChoice&) = default;
};

class HomePreferences {
 public:
  // The preferences of the current device root.
  HomePreferences();

  // The chosen wallpaper; nullopt for the stock background.
  std::optional<WallpaperChoice> choice() const;
  // Stores the choice (nullopt: the stock background) in the file at once.
  void setChoice(const std::optional<WallpaperChoice>& choice);

  // Safe mode (see above). markLoading writes the file before it returns.
  void markLoading(const WallpaperBundle& bundle);
  void clearLoading();
  // At start: a mark left by the run before names the bundle that ended it; the mark becomes a
  // skip record and the bundle's name is returned.
  std::optional<std::string> takeCrashMark();
  // Whether the bundle is skipped: it ended a run and has not been installed anew since.
  bool isSkipped(const WallpaperBundle& bundle) const;

  std::string filePath() const { return defaults_.filePath(); }
  // The host path of the safe-mode mark.
  static std::string markPath();

 private:
  void save();
  platform::UserDefaults defaults_;
};

}  // namespace home
