#pragma once
// The tab bar controller with custom item images: an ordered list of controllers, one shown at a
// time above a tab bar of 49 points at the bottom of the screen. Each controller has an item in
// the bar that carries a background image pair and a finished icon image pair (selected and
// unselected) and an optional title. Touching an item selects its controller.
//
// The bar can be hidden and shown, animated (it slides down out of the screen and back up over
// 0.3 s on the dispatch clock); while it is hidden the content takes the full height. A
// navigation controller whose pushed controller asks for it (hidesBottomBarWhenPushed) hides the
// bar too, without changing tabBarHidden().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarSlide.h"
#include "platform/ui/ViewController.h"

namespace ui {

class TabBarController;

// One item of the tab bar (a view inside the bar).
class TabBarItem : public View {
 public:
  explicit TabBarItem(Rect frame = {});

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  void setBackgroundImages(std::shared_ptr<Image> selected, std::shared_ptr<Image> unselected);
  void setFinishedImages(std::shared_ptr<Image> selected, std::shared_ptr<Image> unselected);
  const std::shared_ptr<Image>& selectedBackgroundImage() const { return backgroundSelected_; }
  const std::shared_ptr<Image>& unselectedBackgroundImage() const { return backgroundUnselected_; }
  const std::shared_ptr<Image>& finishedSelectedImage() const { return finishedSelected_; }
  const std::shared_ptr<Image>& finishedUnselectedImage() const { return finishedUnselected_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void drawRect(GraphicsContext& context, Rect rect) override;
  std::string className() const override { return "UITabBarButton"; }
  // "title", "selected", "image" and "backgroundImage" (the resource names shown now) and the
  // names of all four images.
  void describe(platform::Dictionary& into) const override;

 private:
  friend class TabBarController;
  std::string title_;
  std::shared_ptr<Image> backgroundSelected_, backgroundUnselected_;
  std::shared_ptr<Image> finishedSelected_, finishedUnselected_;
  bool selected_ = false;
  std::function<void()> onTouchDown_;
};

class TabBarController : public ViewController {
 public:
  static constexpr double kTabBarHeight = 49;
  static constexpr double kHideDuration = 0.3;
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

  TabBarController();
  ~TabBarController() override;

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
  // Replaces the controllers (and the items, one per controller, fresh); selects the first.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);

  std::size_t selectedIndex() const { return selected_; }  // kNotFound without controllers
  void setSelectedIndex(std::size_t index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const ViewController* controller);
  // Told after the user selected a controller by touching its item.
  std::function<void(TabBarController&, ViewController&)> didSelectViewController;

  std::size_t itemCount() const { return items_.size(); }
  TabBarItem& item(std::size_t index) const { return *items_.at(index); }
  View& tabBar() const { return *tabBar_; }

  // Whether the bar was hidden with setTabBarHidden.
  bool tabBarHidden() const { return tabBarHidden_; }
  void setTabBarHidden(bool hidden, bool animated);
  // Whether the bar is out of sight now for either reason (hidden, or by a pushed controller).
  bool isTabBarOutOfSight() const { return tabBarHidden_ || hiddenByPush_; }
  // Asks the selected controller again whether a pushed controller hides the bar; navigation
  // controllers call it when their stack changes.
  void updateBottomBarVisibility(bool animated);

  // The selected controller decides the status bar.
  ViewController* childViewControllerForStatusBarStyle() const override { return selectedViewController().get(); }
  ViewController* childViewControllerForStatusBarHidden() const override { return selectedViewController().get(); }

  void loadView() override;
  std::string className() const override { return "UITabBarController"; }

 private:
  void selectIndex(std::size_t index, bool byUser);
  void layoutItems();
  void applyBarPosition(bool animated);
  Rect contentFrame(bool barOut) const;
  Rect tabBarFrame(bool barOut) const;
  Rect containerBounds() const;

  std::vector<std::shared_ptr<ViewController>> controllers_;
  std::vector<std::shared_ptr<TabBarItem>> items_;
  std::shared_ptr<View> tabBar_;
  std::shared_ptr<View> contentView_;
  std::size_t selected_ = kNotFound;
  bool tabBarHidden_ = false;
  bool hiddenByPush_ = false;
  bool barOut_ = false;  // where the bar is (or is going)
  detail::BarSlide barSlide_;
};

}  // namespace ui
