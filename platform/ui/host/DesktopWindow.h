#pragma once
// Private to the platform library: the phone-sized window on a desktop display. It shows the
// screen as renderScreen() draws it, at the scale of the window options (WindowOptions.h: 2
// desktop pixels a point where that fits the desktop, else 1, else less; scaled to fit when
// resized), redraws when the display is marked dirty or animations run (at most 60 times a
// second), turns the mouse into touches (positions mapped through the scale to points) and any
// key into a shake.

#include <memory>

#include "platform/ui/WindowOptions.h"

namespace ui::host {

class DesktopWindow {
 public:
  DesktopWindow();
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Shows the window, sized and placed as the options say on the desktop's available area; the
  // console says where and at what scale.
  void show(const WindowOptions& options = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui::host
