/*
 * Builds the custom top bar: a background picture filling the frame, a centred title 160 wide, and
 * a 50 x 45 image button at each end. On iOS 7 or later the buttons and the title sit 20 points
 * lower.
 */
#include "app/DynamicWall/ListView/ListNavigationView.h"

#include "app/Common/ScreenMetrics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"

namespace {

// Returns null when the bundle has no such resource, so the view or button is left without a
// picture.
std::shared_ptr<platform::Image> mainBundleImage(const std::string& name, const std::string& type) {
  const auto path = platform::Bundle::mainBundle()->pathForResource(name, type);
  return path ? platform::Image::fromFile(*path) : nullptr;
}

}  // namespace

ListNavigationView::ListNavigationView(ui::Rect frame) : View(frame) {
  auto background = std::make_shared<ui::ImageView>(frame);
  // The bar picture has two variants: listviewiconNaviBar5.png on iOS 7 or later,
  // listviewiconNaviBar4.png before.
  background->setImage(mainBundleImage(platform::format("listviewiconNaviBar%d", ScreenMetrics::isIOS7OrLater() ? 5 : 4), "png"));
  addSubview(background);
  initLeftButton("navibarback.png");
  initRightButton("navibardone.png");
  initTextLabel();
}

void ListNavigationView::initTextLabel() {
  // The constructor calls this once; the guard keeps any later call from adding a second label.
  if (textLabel_) return;
  const double top = ScreenMetrics::isIOS7OrLater() ? 30 : 10;
  textLabel_ = std::make_shared<ui::Label>(ui::Rect(80, top, 160, 22));
  textLabel_->setTextAlignment(platform::TextAlignment::Center);
  textLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(textLabel_);
}

void ListNavigationView::setButtonImages(ui::Button& button, const std::string& imageName) {
  for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateSelected})
    button.setImage(mainBundleImage(imageName, ""), state);
}

void ListNavigationView::initLeftButton(const std::string& imageName) {
  if (!leftButton_) {
    leftButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    leftButton_->setFrame({0, ScreenMetrics::isIOS7OrLater() ? 20.0 : 0.0, 50, 45});
    addSubview(leftButton_);
  }
  // This runs on every call, so replaceLeftWithSettings only swaps the picture of the button
  // already in place.
  setButtonImages(*leftButton_, imageName);
}

void ListNavigationView::initRightButton(const std::string& imageName) {
  if (!rightButton_) {
    rightButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // At x 270 with width 50, the button ends at 320, the bar's right edge.
    rightButton_->setFrame({270, ScreenMetrics::isIOS7OrLater() ? 20.0 : 0.0, 50, 45});
    addSubview(rightButton_);
  }
  setButtonImages(*rightButton_, imageName);
}

void ListNavigationView::replaceLeftWithSettings() { initLeftButton("navibarsettings.png"); }

void ListNavigationView::replaceRightWithReset() { initRightButton("navibarreset.png"); }
