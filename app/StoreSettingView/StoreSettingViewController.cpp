/*
 * Builds the Settings screen. viewDidLoad adds a title bar with both side buttons hidden, then
 * loadScrollView fills a scroll view below it with one holder per kRows entry, each holding a
 * picture button and a title label. A row's button calls its member-function action through a weak
 * reference, so a tap after the controller is gone does nothing. Appearing brings the tab bar
 * back. hideTabBar, backActionUp and resetAction hide it again, dismiss the screen or empty the
 * package folder.
 */
#include "app/StoreSettingView/StoreSettingViewController.h"

#include <functional>

#include "app/Common/ScreenMetrics.h"
#include "app/DynamicWall/ListView/ListNavigationView.h"
#include "app/QLXAppDelegate.h"
#include "app/instru/InstructionPrompt.h"
#include "engine/Engine/SDStringAddtions.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

// One settings row: its frame inside the scroll view, the PNG resource for its button, the label
// text, and the member function a tap calls.
struct SettingRow {
  ui::Rect frame;
  const char* image;
  const char* title;
  void (StoreSettingViewController::*action)();
};

// Rows stack at y 93 and 166 with a height of 55, leaving an 18-point gap. A new row needs its own
// frame below these.
const SettingRow kRows[] = {
    {{15, 93, 290, 55}, "fivestarBackground", "Q&A For Tapestra", &StoreSettingViewController::openSettings},
    {{15, 166, 290, 55}, "shareBackground", "Input Your Voice", &StoreSettingViewController::feedbackByEmail},
};

}  // namespace

std::shared_ptr<StoreSettingViewController> StoreSettingViewController::create() {
  return std::make_shared<StoreSettingViewController>();
}

// Detaches the scroll view from the view it was added to when the controller goes away.
StoreSettingViewController::~StoreSettingViewController() {
  actionType_ = 0;
  if (settingScrollView_) settingScrollView_->removeFromSuperview();
}

void StoreSettingViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  // 320 wide at the top and barHeight() tall. loadScrollView starts the scroll view at that same
  // height, so it sits just below the bar.
  auto bar = std::make_shared<ListNavigationView>(ui::Rect(0, 0, 320, ScreenMetrics::barHeight()));
  bar->textLabel()->setText("Settings");
  bar->leftButton()->setHidden(true);
  bar->rightButton()->setHidden(true);
  view()->addSubview(bar);
  loadScrollView();
}

void StoreSettingViewController::loadScrollView() {
  const double bar = ScreenMetrics::barHeight();
  settingScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, bar, 320, ScreenMetrics::screenHeight() - bar));
  view()->addSubview(settingScrollView_);

  for (const auto& row : kRows) {
    auto holder = std::make_shared<ui::View>(row.frame);
    holder->setBackgroundColor(ui::Color::clear());
    settingScrollView_->addSubview(holder);

    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(holder->bounds());
    const auto path = platform::Bundle::mainBundle()->pathForResource(row.image, "png");
    // A missing resource leaves the button with no image instead of failing.
    button->setImage(path ? platform::Image::fromFile(*path) : nullptr, ui::ControlStateNormal);
    const auto weakSelf = platform::weakSelf(*this);
    button->addTarget(
        [weakSelf, action = row.action](ui::Control&) {
          // Calls the row's action on the live controller through a pointer to member. Once the
          // controller has been freed, lock() fails and nothing happens.
          if (auto self = weakSelf.lock()) ((*self).*action)();
        },
        ui::ControlEventTouchUpInside, this);
    holder->addSubview(button);

    auto label = std::make_shared<ui::Label>(ui::Rect(23, 17, 260, 20));
    label->setText(row.title);
    label->setFont(platform::Font::systemFont(15));
    label->setTextColor(ui::Color::black());
    label->setBackgroundColor(ui::Color::clear());
    holder->addSubview(label);
  }

  const double height = settingScrollView_->frame().height();
  // Content height is at least 239. A frame shorter than 239 gets 239; any other frame gets one
  // point more than its height, so the content always exceeds the frame. For example, 400 gives
  // 401.
  settingScrollView_->setContentSize({settingScrollView_->frame().width(), height < 239 ? 239 : height + 1});
}

void StoreSettingViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  auto* delegate = QLXAppDelegate::current();
  // Only a hidden bar is shown again, with animation. A missing delegate or tab controller skips
  // the step.
  if (delegate && delegate->tabRootViewController() && delegate->tabRootViewController()->tabBarHidden())
    delegate->tabRootViewController()->setTabBarHidden(false, true);
}

void StoreSettingViewController::openSettings() { InstructionPrompt::pushGuide(*this); }

std::string StoreSettingViewController::feedbackURL() {
  const std::string mail = "mailto:" + platform::Bundle::mainBundle()->setting("SupportMail") + "?subject=Feedback";
  // The whole mailto link, address and query alike, is percent-escaped in a single pass.
  return SDStringAddtions::stringByAddingPercentEscapes(mail + "&body=Please input your voice:");
}

void StoreSettingViewController::feedbackByEmail() { ui::Application::shared().openURL(feedbackURL()); }

void StoreSettingViewController::hideTabBar() {
  auto* delegate = QLXAppDelegate::current();
  if (delegate && delegate->tabRootViewController() && !delegate->tabRootViewController()->tabBarHidden())
    delegate->tabRootViewController()->setTabBarHidden(true, true);
}

void StoreSettingViewController::backActionUp() {
  // Does nothing unless another controller presented this one.
  if (presentingViewController()) dismissViewController(true);
}

void StoreSettingViewController::resetAction() { deleteAllFilesInDirectory("/private/var/mobile/Library/Tapestra/"); }

bool StoreSettingViewController::deleteAllFilesInDirectory(const std::string& devicePath) {
  platform::logf("Directory: %s", devicePath.c_str());
  const std::string folder = platform::DevicePath::resolve(devicePath);
  const auto entries = platform::fs::contentsOfDirectory(folder);
  // A folder that cannot be listed counts as nothing to delete and returns true.
  if (!entries) return true;
  for (const auto& name : *entries) {
    const std::string path = platform::fs::appendingPathComponent(folder, name);
    platform::logf("File : %s", platform::DevicePath::toDevice(path).c_str());
    // Stops at the first failure. Later entries stay, and earlier removals are not undone.
    if (!platform::fs::removeItem(path)) return false;
  }
  return true;
}
