#pragma once
// The viewer's only screen: black, as a plug-in's principal view, with the wallpaper as its only
// subview. A shake of the device (a key on the desktop) runs the wallpaper's shake effect.

#include <memory>

#include "device/viewer/WallpaperHost.h"
#include "platform/ui/ViewController.h"

class ViewerController : public ui::ViewController {
 public:
  explicit ViewerController(std::shared_ptr<WallpaperHost> host);

  void loadView() override;
  // Light content over the wallpaper, as the home screen shows it.
  ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
  void motionEnded(const ui::Event& event) override;

  WallpaperHost& host() const { return *host_; }

 private:
  std::shared_ptr<WallpaperHost> host_;
};
