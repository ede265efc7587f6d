#pragma once
// The application delegate: builds the window with its three tabs at start-up, warns on a device
// that cannot show procedural wallpapers, sets the HUD's look, makes the package cache and opens
// the system folders; it also holds the tab bar controller that the screens hide and show.

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

class QLXAppDelegate : public ui::ApplicationDelegate, public ui::AlertViewDelegate {
 public:
  // The running application's delegate, or nullptr when another delegate runs.
  static QLXAppDelegate* current();

  bool didFinishLaunching(ui::Application& application) override;
  void willResignActive(ui::Application&) override {}
  void didEnterBackground(ui::Application&) override {}
  void willEnterForeground(ui::Application&) override {}
  void didBecomeActive(ui::Application&) override {}
  void willTerminate(ui::Application&) override {}
  std::shared_ptr<ui::Window> window() const override { return window_; }

  const std::shared_ptr<ui::TabBarController>& tabRootViewController() const { return tabRootViewController_; }

  void setupViewControllers();
  void customizeTabBarForController(ui::TabBarController& controller);
  void checkDeviceCompetibility();
  // The update check and its notice (QLXAppDelegate+Update.cpp).
  void checkAppUpdate();
  void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

 private:
  void showUpdateNotice(const platform::Value& responseObject);

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::TabBarController> tabRootViewController_;
  std::string updateUrl_;
  // Held while the delegate lives; the update check's answer is dropped once it is gone.
  std::shared_ptr<int> updateCheckAlive_ = std::make_shared<int>(0);
};
