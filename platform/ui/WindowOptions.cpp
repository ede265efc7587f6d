/*
 * Parses the values of the three window options into a WindowOptions. readWindowOption returns an
 * error message for a bad value and "" for a good one, and isWindowOption tells a command-line
 * loop which options belong here.
 */
#include "platform/ui/WindowOptions.h"

#include <cstdio>

#include "platform/foundation/CommandLine.h"
#include "platform/foundation/Log.h"

namespace ui {

bool isWindowOption(std::string_view option) {
  return option == "--window-origin" || option == "--window-scale" || option == "--window-column";
}

std::string readWindowOption(std::string_view option, const char* value, WindowOptions& options) {
  if (option == "--window-origin") {
    double x = 0, y = 0;
    // Both numbers must convert: "10,20" sets the origin to (10,20), while "10" or "x,20" is
    // rejected.
    if (std::sscanf(value, "%lf,%lf", &x, &y) != 2)
      return "--window-origin takes X,Y, not \"" + std::string(value) + "\"";
    options.origin = platform::Point{x, y};
  } else if (option == "--window-scale") {
    const auto scale = platform::commandline::number(value, kMinWindowScale, kMaxWindowScale);
    if (!scale)
      return platform::format("--window-scale takes a number from %g to %g, not \"%s\"", kMinWindowScale,
                              kMaxWindowScale, value);
    options.scale = scale;
  } else if (option == "--window-column") {
    int column = 0, columns = 0;
    // The trailing %c catches extra text. "2/3x" converts three fields and fails, while "2/3"
    // converts exactly two. The bounds then require 1 ≤ I ≤ N ≤ kMaxWindowColumns, so "3/2" and
    // "1/9" are rejected.
    char rest = 0;
    if (std::sscanf(value, "%d/%d%c", &column, &columns, &rest) != 2 || column < 1 || column > columns ||
        columns > kMaxWindowColumns) {
      return platform::format("--window-column takes I/N, the I-th of N windows (N at most %d), not \"%s\"",
                              kMaxWindowColumns, value);
    }
    options.column = column;
    options.columns = columns;
  }
  // An option that is not a window option also lands here and gets "", with `options` untouched.
  return {};
}

}  // namespace ui
