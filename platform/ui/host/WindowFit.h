#pragma once
// Private to the platform library: the size and place of the desktop window on the desktop, and
// the screen point under a mouse position in it. Geometry only: desktop pixels (as the window
// system gives them) and the device's points.

#include "platform/graphics/Geometry.h"
#include "platform/ui/WindowOptions.h"

namespace ui::host {

inline constexpr double kPreferredWindowScale = 2;  // the phone's own pixels, where they fit
inline constexpr double kWindowGap = 20;            // desktop pixels between windows side by side

// What the window manager puts round a window (title bar, borders), in desktop pixels.
struct WindowFrame {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowPlacement {
  double scale = kPreferredWindowScale;  // desktop pixels a point
  platform::Point frameOrigin;           // the top left corner of the window's frame
  platform::Size size;                   // the window's inside, in whole pixels
};

// The scale at which `columns` windows of `points`, each in its `frame`, stand side by side
// within `available`: 2 where that fits, else 1, else the largest that fits (kMinWindowScale at
// the least). 2 for an unknown desktop (an empty area).
double fittingWindowScale(const platform::Rect& available, platform::Size points, int columns,
                          const WindowFrame& frame);

// The window of the options' column: at the options' scale, else the fitting one; its frame at the
// top of `available`, the columns from its left, kWindowGap apart.
WindowPlacement placeWindow(const platform::Rect& available, platform::Size points, const WindowOptions& options,
                            const WindowFrame& frame);

// Where the screen shows in a window of that size: as large as fits, centred, keeping its
// proportions (all of it at the window's own scale).
platform::Rect screenArea(platform::Size window, platform::Size points);
// The screen point under a position in the window.
platform::Point pointInScreen(platform::Point position, platform::Size window, platform::Size points);

}  // namespace ui::host
