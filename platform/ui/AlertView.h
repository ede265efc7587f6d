#pragma once
// Alert views: a title, a message and buttons, shown modally in a window of their own above the
// app. Two forms: the delegate form (tag, a delegate told of the tapped index) and the block form
// (a tap block that receives the index). The cancel button, when there is one, has index 0 and the
// other buttons follow in order.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class AlertView;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView& alertView, int buttonIndex) = 0;
};

class AlertView : public View {
 public:
  using TapBlock = std::function<void(AlertView& alertView, int buttonIndex)>;

  // Delegate form. The delegate is not owned (it must outlive the alert or be cleared).
  AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
            std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
  // Block form: made and shown at once.
  static std::shared_ptr<AlertView> showWithTitle(std::string title, std::string message,
                                                  std::optional<std::string> cancelButtonTitle,
                                                  std::vector<std::string> otherButtonTitles, TapBlock tapBlock = {});

  void show();
  // Closes the alert as if the button had been tapped (the delegate or block is told).
  void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  std::optional<std::string> buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return cancelIndex_; }  // -1 without a cancel button
  bool isVisible() const { return visible_; }
  void setDelegate(AlertViewDelegate* delegate) { delegate_ = delegate; }
  void setTapBlock(TapBlock block) { tapBlock_ = std::move(block); }

  // The alert on screen (the newest shown that is still visible), or nullptr.
  static std::shared_ptr<AlertView> visibleAlert();
  // Taps the visible alert's button of that title; false when there is none.
  static bool tapButtonOfVisibleAlert(const std::string& title);

  std::string className() const override { return "UIAlertView"; }
  void describe(platform::Dictionary& into) const override;

 private:
  std::string title_;
  std::string message_;
  AlertViewDelegate* delegate_ = nullptr;
  TapBlock tapBlock_;
  std::vector<std::string> buttons_;
  int cancelIndex_ = -1;
  bool visible_ = false;
};

}  // namespace ui
