#pragma once
// The home screen's preferences file, "/var/mobile/Library/Preferences/com.apple.springboard.plist"
// of the device: the chosen wallpaper (its identifier and preset) and the bundles safe mode skips.
//
//   SBProceduralWallpaperIdentifier  string   the chosen wallpaper's +identifier (absent: stock)
//   SBProceduralWallpaperPreset      integer  its preset, from 1 to kMaxPreset
//   SBWallpaperSafeMode              dict     skipped bundles: name -> library fingerprint
//
// The file is user defaults (platform::UserDefaults): written atomically, and a damaged file is
// moved aside with a console line naming it before anything is written.
//
// Safe mode: before the home screen runs a bundle's code it marks the bundle as loading, in the
// file "/var/mobile/Library/SpringBoard/LoadingWallpaper.plist" ("bundle" and "library"), written
// to disk before the code runs; no mark, no code: a bundle whose mark cannot be written is not
// run. The mark goes once that code has done its work; for the wallpaper shown, once frames have
// been drawn, when it becomes the drawing record "DrawingWallpaper.plist" beside it, which goes
// when the wallpaper is ended in order. At the next start a loading mark names a bundle that took
// the home screen down; a drawing record does so only when the home screen before was ended for
// hanging (the runner says so), else it is dropped. Such a bundle is recorded and skipped until
// it is installed anew (its library changes). A record that cannot be written keeps its mark on
// the disk and no plug-in code runs in that run, so that the bundle is not run unrecorded.

#include <optional>
#include <string>
#include <vector>

#include "device/home/WallpaperBundle.h"
#include "platform/foundation/UserDefaults.h"

namespace home {

inline constexpr const char* kHomePreferencesDomain = "com.apple.springboard";

// The presets a wallpaper may have: 1 to kMaxPreset (a bundle that gives more is cut to these).
inline constexpr int kMaxPreset = 1000;

struct WallpaperChoice {
  std::string identifier;
  int preset = 1;
  friend bool operator==(const WallpaperChoice&, const WallpaperChoice&) = default;
};

// A bundle found guilty at start (see above).
struct CrashedBundle {
  std::string name;
  bool drawing = false;  // it was drawing (and the home screen hung), not loading
};

class HomePreferences {
 public:
  // The preferences of the current device root.
  HomePreferences();

  // The chosen wallpaper; nullopt for the stock background.
  std::optional<WallpaperChoice> choice() const;
  // Stores the choice (nullopt: the stock background) in the file at once.
  void setChoice(const std::optional<WallpaperChoice>& choice);

  // Safe mode (see above). markLoading writes the mark to the disk before it returns; false, with
  // the reason, when it cannot (the bundle's code must not run then).
  bool markLoading(const WallpaperBundle& bundle, std::string* why = nullptr);
  // The wallpaper shown has drawn its frames: its mark becomes the drawing record.
  void trustLoading();
  // The bundle's code is done, or its wallpaper ended in order: mark and record go.
  void clearLoading();
  // At start: the bundles that the marks left by the run before name (see above) become skip
  // records; `afterHang` counts a drawing record too.
  std::vector<CrashedBundle> takeCrashMarks(bool afterHang);
  // Whether the bundle is skipped: it ended a run and has not been installed anew since.
  bool isSkipped(const WallpaperBundle& bundle) const;

  std::string filePath() const { return defaults_.filePath(); }
  // The host paths of the safe-mode mark and of the drawing record.
  static std::string markPath();
  static std::string drawingPath();

 private:
  bool save();
  platform::UserDefaults defaults_;
  // Why no mark may be written in this run (a skip record could not be saved); "" when it may.
  std::string recordFault_;
};

}  // namespace home
