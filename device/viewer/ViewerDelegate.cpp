/*
 * On launch, builds a screen-sized window whose root ViewerController shows a new WallpaperHost,
 * then logs the host's description.
 */
#include "device/viewer/ViewerDelegate.h"

#include "device/viewer/ViewerController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"

bool ViewerDelegate::didFinishLaunching(ui::Application&) {
  const ui::Rect screen = ui::Screen::main().bounds();
  // The controller keeps its own reference to this host.
  auto host = std::make_shared<WallpaperHost>(choice_, screen);
  window_ = std::make_shared<ui::Window>(screen);
  window_->setRootViewController(std::make_shared<ViewerController>(host));
  window_->makeKeyAndVisible();
  platform::log("wallpaper-viewer: " + host->description() + "; a key shakes, the mouse touches");
  return true;
}
