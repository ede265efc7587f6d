#pragma once
// An app window on a temporary device root and the manual clock; alerts and the HUD are cleared
// after each test.

#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/facilities/ProgressHUD.h"

namespace facilities_test {

using platform::Point;
using platform::Rect;

// Counts the touches that reach it.
class TouchRecorder : public ui::View {
 public:
  using View::View;
  int began = 0;
  int ended = 0;
  void touchesBegan(const ui::TouchSet&, const ui::Event&) override { ++began; }
  void touchesEnded(const ui::TouchSet&, const ui::Event&) override { ++ended; }
};

class FacilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    appView = std::make_shared<TouchRecorder>(app->bounds());
    app->addSubview(appView);
    app->makeKeyAndVisible();
  }

  void TearDown() override {
    while (auto alert = ui::AlertView::visibleAlert()) {
      alert->setDelegate(nullptr);
      alert->setTapBlock({});
      alert->dismissWithClickedButtonIndex(0, false);
    }
    ui::ProgressHUD::dismiss();
    clock.runPending();
  }

  // A touch down and up at a screen point, delivered to whichever window is in front there.
  void tap(Point point) {
    app->sendTouchBegan(1, point);
    app->sendTouchEnded(1, point);
  }

  // A drag in steps of 1/60 s on the clock.
  void drag(Point from, Point to, int steps = 12) {
    app->sendTouchBegan(2, from);
    for (int i = 1; i <= steps; ++i) {
      clock.advance(1.0 / 60);
      const double t = static_cast<double>(i) / steps;
      app->sendTouchMoved(2, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    app->sendTouchEnded(2, to);
  }

  testing_support::TemporaryDeviceRoot root;
  platform::dispatch::ManualClock clock;
  std::shared_ptr<ui::Window> app;
  std::shared_ptr<TouchRecorder> appView;
};

}  // namespace facilities_test
