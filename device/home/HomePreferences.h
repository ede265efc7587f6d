#pragma once
// The home screen's preferences file, "/var/mobile/Library/Preferences/com.apple.springboard.plist"
// of the device: the chosen wallpaper (its identifier and preset) and safe mode's records.
//
//   SBProceduralWallpaperIdentifier  string   the chosen wallpaper's +identifier (absent: stock)
//   SBProceduralWallpaperPreset      integer  its preset, from 1 to kMaxPreset
//   SBWallpaperSafeMode              dict     bundle name -> its faults (SafeModeRecord)
//
// The file is user defaults (platform::UserDefaults): written atomically, and a damaged file is
// moved aside with a console line naming it before anything is written.
//
// Safe mode: before the home screen runs a bundle's code it marks the bundle as loading, in the
// file "/var/mobile/Library/SpringBoard/LoadingWallpaper.plist" ("bundle", "library" and, when
// known, "identifier"), written to disk before the code runs; no mark, no code: a bundle whose
// mark cannot be written is not run. The mark goes once that code and the home screen's own work
// for the bundle are done; for the wallpaper shown, once frames have been drawn, when it becomes
// the drawing record "DrawingWallpaper.plist" beside it, which goes when the wallpaper is ended in
// order. A mark or a drawing record found at the next start names a bundle that was loading or
// drawing when the home screen ended without ending in order (a crash, a hang ended by the
// watchdog, an exit nobody asked for): a fault of that bundle, counted on the disk for as long as
// its library stays the same. Its first fault turns it off until the next respring (the home
// screen ending in order turns it on again); any later one until it is chosen again (its tile, or
// --wallpaper) or installed anew (its library changes). A record that cannot be written keeps its
// mark on the disk and no plug-in code runs in that run, so that the bundle is not run unrecorded.

#include <functional>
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

// What safe mode holds against a bundle.
struct SafeModeRecord {
  std::string bundle;      // its name
  std::string identifier;  // its wallpaper's identifier; "" when safe mode never learned it
  std::string library;     // the fingerprint of the library the faults were met with
  int faults = 0;          // on the disk, at any interval, for as long as the library stays
  bool off = false;
  std::string reason;  // the last fault: "took the home screen down while it was drawing", ...

  // "Tovarine.bundle (\"DynamicClock\")", or "TintTest.bundle" where the two agree or the
  // identifier is not known.
  std::string who() const;
  // How long it stays off: "until the next respring", or "until it is chosen again or installed
  // anew".
  std::string until() const;
  // The line of safe mode when it turns the bundle off: who, why, until when and how to bring it
  // back.
  std::string turnedOff() const;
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
  // the reason, when it cannot (the bundle's code must not run then). `identifier`: the bundle's
  // wallpaper's, when it is known.
  bool markLoading(const WallpaperBundle& bundle, std::string* why = nullptr, const std::string& identifier = {});
  // The wallpaper shown has drawn its frames: its mark becomes the drawing record.
  void trustLoading();
  // The bundle's code and the home screen's work for it are done, or its wallpaper ended in
  // order: mark and record go.
  void clearLoading();
  // At start: the marks left by the run before count a fault against the bundles they name, which
  // are turned off; the records of those bundles. `afterHang`: the run before was ended for not
  // answering (the runner's watchdog), which the reason says.
  std::vector<SafeModeRecord> takeCrashMarks(bool afterHang);
  // The record of a bundle that is off (for this library); nullopt when it is on.
  std::optional<SafeModeRecord> offRecord(const WallpaperBundle& bundle) const;
  // The home screen ends in order (a respring): the bundles off after their first fault are on
  // again.
  void endedInOrder();
  // A wallpaper chosen again by its bundle's name or its identifier: on again (its faults stay
  // counted). True when one was off.
  bool turnOnAgain(const std::string& name);

  std::string filePath() const { return defaults_.filePath(); }
  // The host paths of the safe-mode mark and of the drawing record.
  static std::string markPath();
  static std::string drawingPath();

 private:
  bool save();
  std::vector<SafeModeRecord> records() const;
  void setRecords(const std::vector<SafeModeRecord>& records);
  // Turns on the records that are off and that `which` picks, and saves them; whether any was.
  bool turnOn(const std::function<bool(const SafeModeRecord&)>& which);
  platform::UserDefaults defaults_;
  // Why no mark may be written in this run (a fault could not be recorded); "" when it may.
  std::string recordFault_;
};

}  // namespace home
