#pragma once
// View controllers: a view loaded on first use, the appearance calls, and the containers that
// hold controllers (navigation, tab bar) or present them.
//
// Controllers are made with std::make_shared. Work the platform's init would do that needs
// virtual dispatch (loading the view, which calls viewDidLoad) belongs in a static `create()`
// of the class, run after construction.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Responder.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class TabBarController;

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
 public:
  ViewController();
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // Loads the view on first use: loadView(), then viewDidLoad().
  const std::shared_ptr<View>& view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);

  virtual void loadView();  // default: a plain view of the screen's bounds
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { (void)animated; }
  virtual void viewDidAppear(bool animated) { (void)animated; }
  virtual void viewWillDisappear(bool animated) { (void)animated; }
  virtual void viewDidDisappear(bool animated) { (void)animated; }
  virtual void didReceiveMemoryWarning() {}

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

  // Containment (non-owning back pointers; the container owns its children).
  ViewController* parentViewController() const { return parent_; }
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(std::shared_ptr<ViewController> child);
  void removeFromParentViewController();

  // Modal presentation over the whole screen.
  void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion = {});
  void dismissViewController(bool animated, std::function<void()> completion = {});
  const std::shared_ptr<ViewController>& presentedViewController() const { return presented_; }
  ViewController* presentingViewController() const { return presenting_; }

  // The status bar (StatusBar.h): what this controller asks of it while it decides, and the child
  // that decides in its place (nullptr: this controller). The bar takes the answers at its next
  // frame; setNeedsStatusBarAppearanceUpdate tells it that they changed.
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
  virtual bool prefersStatusBarHidden() const { return false; }
  virtual ViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
  virtual ViewController* childViewControllerForStatusBarHidden() const { return nullptr; }
  void setNeedsStatusBarAppearanceUpdate();

  Responder* nextResponder() const override;
  virtual std::string className() const { return "UIViewController"; }

  // Sends the appearance calls to this controller and the children that are on screen; used
  // by containers and the window.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

 private:
  std::shared_ptr<View> view_;
  std::string title_;
  bool hidesBottomBarWhenPushed_ = false;
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  // Appearance: 0 off screen, 1 appearing, 2 on screen, -1 disappearing.
  int appearing_ = 0;
  bool appearanceAnimated_ = false;
};

}  // namespace ui
