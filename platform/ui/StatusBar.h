#pragma once
// The status bar: the system's strip over the top 20 points of the screen, as iOS 7 draws it.
// It has no background of its own: the application's top 20 points show through. On it, left to
// right: five signal dots and the carrier's name ("Carrier"), the time in the middle, the battery's
// charge ("100%") and its glyph on the right; all in black (default style, dark content) or white
// (light content).
//
// The window system draws it (renderScreen: the desktop window, the headless screen, screenshots)
// above the windows of the normal level and below those from kStatusBarWindowLevel on (the
// progress HUD, alerts). It is no window: it takes no touches, and the script driver's dump lists
// it under its own key ("statusBar").
//
// Who decides its style and visibility, on each frame: with view-controller-based appearance (the
// default; the main bundle's Info.plist key "UIViewControllerBasedStatusBarAppearance" set to
// false turns it off) the root view controller of the frontmost visible window below the bar,
// then the controller that one presents, then the child it names for the purpose
// (childViewControllerForStatusBarStyle / ...Hidden: a tab bar controller names its selected
// controller, a navigation controller whose bar is hidden its top controller). Without it, or
// without such a controller, the application's own values (Application::setStatusBarStyle,
// setStatusBarHidden). The bar is drawn on systems from 7.0 on only: earlier systems kept an
// opaque bar that took its 20 points from the window, which this platform does not draw.
//
// The time: hours and minutes of the local time on the wall clock in force (the manual clock's in
// tests), "9:41 AM" in the 12-hour form, "09:41" in the 24-hour form. The form comes from the
// device profile's "TwentyFourHourTime" (bool), as the phone's "24-Hour Time" switch; without it,
// from the host's locale (LC_ALL, LC_TIME, LANG) where that names a region whose short time
// format counts hours to 23, and else the 12-hour form (the phone's factory region, the United
// States, and the C and POSIX locales); the host's locale is read once. The first frame that shows
// the bar within a minute sets a timer (owned by the bar) for the next change of the minute, which
// marks the screen for a new frame.

#include <memory>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/View.h"

namespace ui {

class ViewController;

// As the platform numbers them: 0 dark content, 1 light content.
enum class StatusBarStyle { Default = 0, LightContent = 1 };

inline constexpr double kStatusBarHeight = 20;
inline constexpr double kStatusBarWindowLevel = 1000;

class StatusBar : public View {
 public:
  // The screen's one status bar (lives until the process ends).
  static StatusBar& shared();

  // Takes the style, visibility and time the screen asks for now; called by the window system
  // before each frame. Returns whether the bar shows.
  bool update();
  StatusBarStyle style() const { return style_; }
  // The texts as drawn.
  const std::string& carrierText() const { return carrier_; }
  const std::string& timeText() const { return time_; }
  const std::string& batteryText() const { return battery_; }

  // The controller whose answers decide the bar's style, and its visibility (nullptr: the
  // application's values decide).
  static ViewController* controllerForStatusBarStyle();
  static ViewController* controllerForStatusBarHidden();

  // The time of an hour (0 to 23) and minute in either form.
  static std::string timeText(int hour, int minute, bool twentyFourHour);
  // Whether the device shows times in the 24-hour form (as described above).
  static bool usesTwentyFourHourTime();
  // Whether a host's short time format ("h:mm AP", "HH:mm") counts hours to 23.
  static bool timeFormatIsTwentyFourHour(const std::string& format);

  void drawRect(GraphicsContext& context, Rect rect) override;
  std::string className() const override { return "UIStatusBar"; }
  // Adds "style" ("default" or "lightContent"), "carrier", "time" and "battery".
  void describe(platform::Dictionary& into) const override;

 private:
  StatusBar();
  void minuteChanged();

  StatusBarStyle style_ = StatusBarStyle::Default;
  std::string carrier_;
  std::string time_;
  std::string battery_;
  platform::dispatch::OwnedTimer minuteTimer_;  // the next change of the minute
  double minuteTimerFor_ = 0;                    // the wall time it is set for; 0 while none is
};

}  // namespace ui
