/*
 * Runs a headless application for UI tests. AppTest gives each test its own device root and manual
 * clock. launch() installs a TestDelegate whose didFinishLaunching builds a screen-sized window
 * around the given root controller, then runs the clock's pending work so the launch is complete
 * when launch() returns. Probe controllers made by probe() all write into the fixture's one call
 * list, which takeCalls() drains, while the delegate keeps its own list of life-cycle calls. The
 * destructor resets the application and analytics singletons so that nothing carries over to the
 * next test.
 */
#pragma once
// A headless application on the manual clock in a device root of its own, with a tiny delegate
// whose window shows a root controller the test gives, and controllers that record their calls.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/facilities/Analytics.h"

namespace app_test {

using Calls = std::vector<std::string>;

// Records viewDidLoad and the appearance calls as "name:call".
class Probe : public ui::ViewController {
 public:
  // All probes made by one fixture share this list, so the calls of several controllers land in
  // one list, in the order they happen.
  Probe(std::string name, std::shared_ptr<Calls> calls) : name_(std::move(name)), calls_(std::move(calls)) {}
  void viewDidLoad() override { record("load"); }
  void viewWillAppear(bool) override { record("willAppear"); }
  void viewDidAppear(bool) override { record("didAppear"); }
  void viewWillDisappear(bool) override { record("willDisappear"); }
  void viewDidDisappear(bool) override { record("didDisappear"); }

 private:
  void record(const char* call) { calls_->push_back(name_ + ":" + call); }
  std::string name_;
  std::shared_ptr<Calls> calls_;
};

class TestDelegate : public ui::ApplicationDelegate {
 public:
  explicit TestDelegate(std::shared_ptr<ui::ViewController> root) : root_(std::move(root)) {}
  bool didFinishLaunching(ui::Application&) override {
    calls.push_back("didFinishLaunching");
    // The window covers the main screen's bounds and becomes the key window, which the launch test
    // checks through keyWindow().
    window_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window_->setRootViewController(root_);
    window_->setBackgroundColor(platform::Color::white());
    window_->makeKeyAndVisible();
    return true;
  }
  void willResignActive(ui::Application&) override { calls.push_back("willResignActive"); }
  void didEnterBackground(ui::Application&) override { calls.push_back("didEnterBackground"); }
  void willEnterForeground(ui::Application&) override { calls.push_back("willEnterForeground"); }
  void didBecomeActive(ui::Application&) override { calls.push_back("didBecomeActive"); }
  std::shared_ptr<ui::Window> window() const override { return window_; }

  Calls calls;

 private:
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::Window> window_;
};

class AppTest : public ::testing::Test {
 protected:
  ~AppTest() override {
    // The application and analytics are process-wide, so each test resets both to leave nothing
    // behind for the next.
    ui::Application::resetForTesting();
    ui::Analytics::resetForTesting();
  }

  // Launches the application with a window showing `root`.
  void launch(std::shared_ptr<ui::ViewController> root) {
    delegate_ = std::make_shared<TestDelegate>(std::move(root));
    ui::Application::launchForTesting(delegate_);
    // Runs the work the launch left queued on the manual clock, so the launch has finished by the
    // time launch returns.
    clock_.runPending();
  }
  ui::Window& window() const { return *delegate_->window(); }
  std::shared_ptr<Probe> probe(const std::string& name) { return std::make_shared<Probe>(name, calls_); }
  // The calls recorded since the last look.
  Calls takeCalls() {
    // The list is copied before it is cleared, so each look returns only the calls made since the
    // previous one.
    Calls taken = *calls_;
    calls_->clear();
    return taken;
  }

  testing_support::TemporaryDeviceRoot root_;
  platform::dispatch::ManualClock clock_;
  std::shared_ptr<TestDelegate> delegate_;
  std::shared_ptr<Calls> calls_ = std::make_shared<Calls>();
};

}  // namespace app_test
