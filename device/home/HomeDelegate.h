#pragma once
// The home screen's application delegate: one window of the screen's size showing the home screen.

#include <memory>

#include "device/home/HomeScreenController.h"
#include "platform/ui/Application.h"

namespace home {

class HomeDelegate : public ui::ApplicationDelegate {
 public:
  explicit HomeDelegate(HomeScreenController::StartOptions options = {}) : options_(options) {}

  bool didFinishLaunching(ui::Application& application) override;
  void willTerminate(ui::Application& application) override;
  std::shared_ptr<ui::Window> window() const override { return window_; }

  const std::shared_ptr<HomeScreenController>& home() const { return home_; }

 private:
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<HomeScreenController> home_;
  HomeScreenController::StartOptions options_;
};

}  // namespace home
