/*
 * Pure geometry for the desktop window, with no state. fittingWindowScale tries scale 2, then 1,
 * then the largest scale at which all the columns fit, clamped between kMinWindowScale and 1.
 * placeWindow turns that scale into a whole-pixel inside size and a frame origin for its column.
 * screenArea and pointInScreen map between a window's pixels and the device's points, fitting the
 * screen centred with its proportions kept.
 */
#include "platform/ui/host/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace ui::host {

namespace {

constexpr double kSlack = 1e-9;  // for sums of pixels that meet an edge exactly

// The room the windows leave for their insides: across, for all of them; down, for one.
platform::Size roomInside(const platform::Rect& available, int columns, const WindowFrame& frame) {
  // Example: 1440 pixels across, 2 columns, frames 1 pixel on each side: 1440 - 20 - 4 = 1416
  // pixels for the two insides.
  return {available.width() - (columns - 1) * kWindowGap - columns * (frame.left + frame.right),
          available.height() - frame.top - frame.bottom};
}

bool fits(double scale, platform::Size room, platform::Size points, int columns) {
  // Compares floored pixel sizes, the same ones placeWindow produces, against the room.
  return columns * std::floor(points.width * scale) <= room.width + kSlack &&
         std::floor(points.height * scale) <= room.height + kSlack;
}

}  // namespace

double fittingWindowScale(const platform::Rect& available, platform::Size points, int columns,
                          const WindowFrame& frame) {
  columns = std::max(columns, 1);
  // An unknown desktop or a degenerate screen size gives the preferred scale without any test.
  if (available.isEmpty() || points.width <= 0 || points.height <= 0) return kPreferredWindowScale;
  const platform::Size room = roomInside(available, columns, frame);
  for (const double scale : {kPreferredWindowScale, 1.0}) {
    if (fits(scale, room, points, columns)) return scale;
  }
  // Takes the tighter axis. Example: 600 pixels across for two 375-point screens gives 0.8, when
  // the height allows at least that.
  const double largest = std::min(room.width / (columns * points.width), room.height / points.height);
  return std::clamp(largest, kMinWindowScale, 1.0);
}

WindowPlacement placeWindow(const platform::Rect& available, platform::Size points, const WindowOptions& options,
                            const WindowFrame& frame) {
  WindowPlacement placement;
  placement.scale = options.scale ? *options.scale : fittingWindowScale(available, points, options.columns, frame);
  // The slack keeps a product that should be whole, but lands a hair below it in floating point,
  // from losing a pixel to the floor.
  placement.size = {std::floor(points.width * placement.scale + kSlack),
                    std::floor(points.height * placement.scale + kSlack)};
  const double across = frame.left + placement.size.width + frame.right + kWindowGap;
  // Columns count from 1 (column 0 is treated as 1). Column 3 starts two frame-plus-gap widths to
  // the right of the area's left edge, and every column sits at the area's top.
  placement.frameOrigin = {available.x() + (std::max(options.column, 1) - 1) * across, available.y()};
  return placement;
}

platform::Rect screenArea(platform::Size window, platform::Size points) {
  if (points.width <= 0 || points.height <= 0) return {};
  const double scale = std::min(window.width / points.width, window.height / points.height);
  const double width = points.width * scale, height = points.height * scale;
  // Example: a 200x300 window showing 100x100 points uses scale 2 and the rect (0, 50, 200, 200).
  return {(window.width - width) / 2, (window.height - height) / 2, width, height};
}

platform::Point pointInScreen(platform::Point position, platform::Size window, platform::Size points) {
  const platform::Rect area = screenArea(window, points);
  if (area.isEmpty()) return {};
  const double scale = area.width() / points.width;
  // The inverse of screenArea: subtract the area's offset, then divide by its scale. A position
  // outside the area gives a point outside the screen.
  return {(position.x - area.x()) / scale, (position.y - area.y()) / scale};
}

}  // namespace ui::host
