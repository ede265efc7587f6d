/*
 * Builds the black, screen-sized root view around the host's wallpaper view, and turns each ended
 * device motion into a host shake.
 */
#include "device/viewer/ViewerController.h"

#include "platform/ui/Screen.h"

ViewerController::ViewerController(std::shared_ptr<WallpaperHost> host) : host_(std::move(host)) {}

void ViewerController::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setBackgroundColor(ui::Color::black());
  root->addSubview(host_->view());
  setView(std::move(root));
}

void ViewerController::motionEnded(const ui::Event&) { host_->shake(); }
