#pragma once
// Private to the platform library: the phone-sized window on a desktop display. It shows the
// screen as renderScreen() draws it (points x2, scaled to fit when resized), redraws when the
// display is marked dirty or animations run (at most 60 times a second), turns the mouse into
// touches and any key into a shake.

#include <memory>
#include <optional>

#include "platform/graphics/Geometry.h"

namespace ui::host {

class DesktopWindow {
 public:
  DesktopWindow();
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Shows the window, at a desktop position (pixels) when one is given.
  void show(std::optional<platform::Point> origin = std::nullopt);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui::host
