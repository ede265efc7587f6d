#pragma once
// The desktop window's options on a program's command line. Application::main reads them; each
// program that takes them checks them with readWindowOption before it starts and lists them in
// its usage (kWindowOptionsUsage). They matter only with a display.
//
// Without --window-scale a window takes 2 desktop pixels a point where it fits the desktop's
// available area (the screen less the panels), else 1, else as much as fits; N windows side by
// side (--window-column I/N) all fit at one scale. A window's size never changes what the
// application draws: screenshots and the headless screen keep the device's pixel size.

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"

namespace ui {

inline constexpr double kMinWindowScale = 0.25;
inline constexpr double kMaxWindowScale = 4;
inline constexpr int kMaxWindowColumns = 8;

struct WindowOptions {
  std::optional<platform::Point> origin;  // --window-origin X,Y: the window's top left corner, desktop pixels
  std::optional<double> scale;            // --window-scale S: desktop pixels a point
  int column = 1;                         // --window-column I/N: the I-th (from 1) ...
  int columns = 1;                        // ... of N windows side by side
};

// Whether the option is one of the window options (each takes a value).
bool isWindowOption(std::string_view option);
// Reads a window option's value into `options`: "" when it is good, else what is wrong with it
// ("--window-scale takes a number from 0.25 to 4, not \"9\"").
std::string readWindowOption(std::string_view option, const char* value, WindowOptions& options);

// The options' lines in a program's usage.
inline constexpr const char* kWindowOptionsUsage =
    "  --window-origin X,Y  with a display: where the window goes on the desktop (pixels)\n"
    "  --window-scale S     with a display: desktop pixels a point, from 0.25 to 4 (default: 2\n"
    "                       where the window fits the desktop's free area, else 1, else less)\n"
    "  --window-column I/N  with a display: the window is the I-th of N side by side in the\n"
    "                       desktop's free area, all at a scale that fits (run-device places the\n"
    "                       application 1/2 and the home screen 2/2)\n";

}  // namespace ui
