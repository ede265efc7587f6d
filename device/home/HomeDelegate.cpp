/*
 * Builds a window of the main screen's bounds with a new home screen controller as its root, shows
 * it, then starts the controller with the stored options; termination stops the controller when
 * launching made one.
 */
#include "device/home/HomeDelegate.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace home {

bool HomeDelegate::didFinishLaunching(ui::Application&) {
  window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  home_ = std::make_shared<HomeScreenController>();
  window_->setRootViewController(home_);
  window_->makeKeyAndVisible();
  home_->start(options_);
  return true;
}

void HomeDelegate::willTerminate(ui::Application&) {
  if (home_) home_->stop();
}

}  // namespace home
