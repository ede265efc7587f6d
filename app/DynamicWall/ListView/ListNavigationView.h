#pragma once
// The bar every screen draws at its top in place of the system's navigation bar: a background
// picture, a centred title and two image buttons.

#include <memory>
#include <string>

#include "app/Common/ScreenMetrics.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

class ListNavigationView : public ui::View {
 public:
  // The screens pass the bar frame: 0, 0, 320 and the bar height.
  explicit ListNavigationView(ui::Rect frame);

  const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

  void initTextLabel();
  // Makes the button on the first call; on every call sets the named picture (a main-bundle file
  // of exactly that name) for the normal, highlighted and selected states.
  void initLeftButton(const std::string& imageName);
  void initRightButton(const std::string& imageName);
  void replaceLeftWithSettings();
  void replaceRightWithReset();

  // The bar of a detail screen: added to the screen's view at (0, 0, 320, bar height), its left
  // button calling `back` and its right button `done` on the screen (touch up inside) for as long
  // as the screen lives.
  template <typename Screen>
  static std::shared_ptr<ListNavigationView> addToScreen(Screen& screen, void (Screen::*back)(), void (Screen::*done)()) {
    auto bar = std::make_shared<ListNavigationView>(ui::Rect(0, 0, 320, ScreenMetrics::barHeight()));
    screen.view()->addSubview(bar);
    const auto weakScreen = platform::weakSelf(screen);
    const auto call = [weakScreen](void (Screen::*method)()) {
      return [weakScreen, method](ui::Control&) {
        if (auto self = weakScreen.lock()) ((*self).*method)();
      };
    };
    bar->leftButton()->addTarget(call(back), ui::ControlEventTouchUpInside, &screen);
    bar->rightButton()->addTarget(call(done), ui::ControlEventTouchUpInside, &screen);
    return bar;
  }

  std::string className() const override { return "ListNavigationView"; }

 private:
  void setButtonImages(ui::Button& button, const std::string& imageName);
  std::shared_ptr<ui::Button> leftButton_;
  std::shared_ptr<ui::Button> rightButton_;
  std::shared_ptr<ui::Label> textLabel_;
};
