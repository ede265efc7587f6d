#pragma once
// Frames of a wallpaper plug-in, drawn at build time as the home screen shows the wallpaper: the
// bundle's library is loaded through its entry point, and for a preset the wallpaper is made
// (initWithFrame:), given the preset, started and run on a manual clock of its own, on a device of
// our choosing. The tools that draw the bundles' thumbnails and the catalogue's pictures share it,
// so that both show the same frames.
//
// The manual clock starts at 12:00 UTC, which a clock shows in the time zone of the environment
// (TZ). The same bundle, preset and zone always give the same frames.

#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/springboard/ProceduralWallpaper.h"

namespace wallpaper_frames {

using springboard::SBFProceduralWallpaperClass;

// The devices frames are drawn on (a wallpaper may size itself to the main screen or place itself
// by the device class, as the clock does).
struct Device {
  const char* model;
  platform::Rect screen;  // points; the screen's scale is 2
};
inline const Device kTallDevice{"iPhone6,1", {0, 0, 320, 568}};   // an iPhone 5s
inline const Device kShortDevice{"iPhone4,1", {0, 0, 320, 480}};  // an iPhone 4S

// A bundle's principal class, or the reason why there is none.
struct Plugin {
  const SBFProceduralWallpaperClass* principal = nullptr;
  std::string error;
};
// Loads the bundle folder's library (kept until the process ends) and asks it for its principal
// class; fails for a folder that is no bundle, a library that does not load, and a class without
// the methods drawing needs.
Plugin loadPlugin(const std::string& bundleFolder);

// Where the frames are drawn: a device root of its own (a temporary folder, removed with the
// stage) holding the device's profile, the console's lines dropped (the wallpapers' samples are
// noise here) and the window system's application made. One at a time.
//
// `cameraPictures` is a folder with what the device's cameras see ("back/", a folder of frames,
// and "front.jpg"), copied into the root and named in the profile; without it the device has no
// camera (never the machine's own: the same inputs give the same pictures).
class Stage {
 public:
  explicit Stage(const std::string& cameraPictures = {});
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // False when the root or its camera pictures could not be made; `error` tells why.
  bool ready() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Makes the root's profile that of the device (the tall device until changed).
  void useDevice(const Device& device);

 private:
  platform::LogSink previousSink_;
  std::string root_;
  bool cameras_ = false;
  std::string error_;
};

// The moments between which the liveliest one is chosen, in seconds after the start.
inline constexpr double kFirstCandidate = 3.0;
inline constexpr double kLastCandidate = 8.0;

// Light in a frame: the sum of every pixel's brightest channel, within `pixels` when given.
double lightOf(const platform::Image& image, std::optional<platform::Rect> pixels = std::nullopt);

// The liveliest moment of a preset on the stage's device (the frame with the most light, within
// `region`, in points of the screen, when given), tried every 1/15 s from the first candidate to
// `last`.
double liveliestMoment(const SBFProceduralWallpaperClass& principal, const platform::Value& preset,
                       platform::Rect screen, std::optional<platform::Rect> region = std::nullopt,
                       double last = kLastCandidate);

// The frame of a fresh wallpaper with the preset `seconds` after it was started, drawn at `scale`;
// nullptr when the class makes no wallpaper.
std::shared_ptr<platform::Image> frameAt(const SBFProceduralWallpaperClass& principal, const platform::Value& preset,
                                         platform::Rect screen, double seconds, double scale);

// A wallpaper with a preset, started, on a manual clock of its own; it is stopped and destroyed
// with the run. Time runs in frame steps (the emitters advance in fixed steps, so the steps do
// not change what is drawn).
class Run {
 public:
  Run(const SBFProceduralWallpaperClass& principal, const platform::Value& preset, platform::Rect screen);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  bool valid() const { return wallpaper_ != nullptr; }
  // Runs the clock to `seconds` after the start (never back).
  void runTo(double seconds);
  std::shared_ptr<platform::Image> render(double scale) const;

 private:
  platform::dispatch::ManualClock clock_;
  std::shared_ptr<springboard::SBFProceduralWallpaper> wallpaper_;
};

}  // namespace wallpaper_frames
