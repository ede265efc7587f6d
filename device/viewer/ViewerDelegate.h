#pragma once
// The viewer's application delegate: one window of the screen's size showing the wallpaper.

#include <memory>

#include "device/viewer/WallpaperHost.h"
#include "platform/ui/Application.h"

class ViewerDelegate : public ui::ApplicationDelegate {
 public:
  explicit ViewerDelegate(WallpaperChoice choice) : choice_(choice) {}

  bool didFinishLaunching(ui::Application& application) override;
  std::shared_ptr<ui::Window> window() const override { return window_; }

 private:
  WallpaperChoice choice_;
  std::shared_ptr<ui::Window> window_;
};
