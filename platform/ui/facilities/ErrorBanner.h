#pragma once
// Error banners over a view controller: a red strip with a title and a subtitle that slides in at
// the top of the controller's view, stays for 3 seconds on the dispatch clock and slides away; a
// tap hides it at once. A new banner over the same view replaces the one showing.

#include <memory>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/View.h"

namespace ui {

class ViewController;

class ErrorBanner : public View {
 public:
  static constexpr double kDisplaySeconds = 3.0;
  static constexpr double kSlideSeconds = 0.25;

  // Shows a banner over the controller's view (loading the view if needed) and returns it.
  static std::shared_ptr<ErrorBanner> showInViewController(ViewController& controller, const std::string& title,
                                                           const std::string& subtitle);

  ErrorBanner(std::string title, std::string subtitle, double width);

  // Slides the banner away and removes it from its superview when the slide ends.
  void hide();
  // Shown and not yet hiding.
  bool isShowing() const { return showing_; }
  const std::string& title() const { return title_; }
  const std::string& subtitle() const { return subtitle_; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void drawRect(GraphicsContext& context, Rect rect) override;
  std::string className() const override { return "ErrorBanner"; }
  void describe(platform::Dictionary& into) const override;

 private:
  std::string title_;
  std::string subtitle_;
  bool showing_ = false;
  platform::dispatch::OwnedTimer hideTimer_;  // stops when the banner goes
};

}  // namespace ui
