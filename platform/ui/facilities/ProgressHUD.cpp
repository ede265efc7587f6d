/*
 * Keeps one process-wide Hud record and shows it through a window made on the first show and
 * destroyed on dismiss. Every show goes through present, which stops any pending auto-dismiss,
 * stores the state, status, clamped progress and mask, creates the window the first time, and
 * refreshes the view and the box. showMark also starts a timer that dismisses after a time that
 * grows with the status length. dismiss resets the record, tears the window down and gives key
 * status back to the window that had it, if that window still exists.
 */
#include "platform/ui/facilities/ProgressHUD.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// The HUD is one full-screen view (class name "ProgressHUD", the view the appearance colour
// applies to) in a window of its own above the app and below alerts. The view draws the mask;
// a dark rounded box in its middle shows the spinner, the progress ring or a mark, and the
// status text. Every mask but None takes every touch on the screen; with None the touches go
// through to the windows below.

namespace ui {

namespace {

constexpr double kHudWindowLevel = 1500;
constexpr double kBoxSide = 100;
constexpr double kBoxRadius = 10;
constexpr double kMarkCentreY = 36;
constexpr double kRingRadius = 18;
const Color kBoxColor = Color::withWhite(0, 0.8);

platform::Font statusFont() { return platform::Font::boldSystemFont(16); }

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "héllo" is 6 bytes and 5
// characters.
std::size_t characterCount(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Draws an arc as short segments, clockwise from the top, `fraction` of a full turn.
void strokeArc(GraphicsContext& context, Point centre, double radius, double fraction, Color color, double width) {
  // 64 segments make a full turn, with at least one: fraction 0.3 gives ceil(19.2) = 20.
  const int segments = std::max(1, static_cast<int>(std::ceil(fraction * 64)));
  auto at = [&](double f) {
    // f = 0 gives angle -π/2, the point at centre.y - radius.
    const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * f;
    return Point{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
  };
  // Each segment runs a little into the next so that the joins leave no gaps.
  for (int i = 0; i < segments; ++i)
    context.strokeLine(at(fraction * i / segments), at(fraction * std::min(i + 1.5, 1.0 * segments) / segments), color,
                       width);
}

class HudBox : public View {
 public:
  HudBox() {
    setOpaque(false);
    setUserInteractionEnabled(false);
  }

  void update(ProgressHUD::State state, const std::string& status, double progress) {
    state_ = state;
    status_ = status;
    progress_ = progress;
    // The spinner is made on the first update and reused after that.
    if (!spinner_) {
      spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::WhiteLarge);
      addSubview(spinner_);
    }
    Size size{kBoxSide, kBoxSide};
    if (!status_.empty()) {
      // Text wraps within 200 points. The box is the text plus 14 on each side, at least 100 wide,
      // and 80 + text high: text 150×20 gives a box of 178×100.
      const Size text = statusFont().sizeOfText(status_, {200, 300});
      size.width = std::max(kBoxSide, text.width + 28);
      size.height = 80 + text.height;
    }
    const Rect screen = Screen::main().bounds();
    setFrame({(screen.width() - size.width) / 2, (screen.height() - size.height) / 2, size.width, size.height});
    // With a status, the mark sits 36 from the top, above the text that starts at 66.
    spinner_->setCenter({size.width / 2, status_.empty() ? size.height / 2 : kMarkCentreY});
    if (state_ == ProgressHUD::State::Spinning) spinner_->startAnimating();
    else spinner_->stopAnimating();
    setNeedsDisplay();
  }

  void drawRect(GraphicsContext& context, Rect) override {
    const Rect b = bounds();
    context.fillRoundedRect(b, kBoxRadius, kBoxColor);
    const Point mark{b.width() / 2, status_.empty() ? b.height() / 2 : kMarkCentreY};
    const Color white = Color::white();
    switch (state_) {
      case ProgressHUD::State::Progress:
        strokeArc(context, mark, kRingRadius, 1.0, Color::withWhite(0.35), 2);  // opaque: segments overlap
        // progress_ is -1 outside the Progress state; a progress of 0 draws only the grey track.
        if (progress_ > 0) strokeArc(context, mark, kRingRadius, progress_, white, 2);
        break;
      case ProgressHUD::State::Success:
        context.strokeLine({mark.x - 14, mark.y}, {mark.x - 4, mark.y + 10}, white, 4);
        context.strokeLine({mark.x - 4, mark.y + 10}, {mark.x + 15, mark.y - 12}, white, 4);
        break;
      case ProgressHUD::State::Error:
        context.strokeLine({mark.x - 12, mark.y - 12}, {mark.x + 12, mark.y + 12}, white, 4);
        context.strokeLine({mark.x + 12, mark.y - 12}, {mark.x - 12, mark.y + 12}, white, 4);
        break;
      default:
        break;
    }
    // The text rect matches the 28 and 80 added in update: 14 in from each side and 66 down.
    if (!status_.empty())
      context.drawText(status_, {14, 66, b.width() - 28, b.height() - 80}, statusFont(), white,
                       platform::TextAlignment::Center);
  }

  std::string className() const override { return "ProgressHUDBox"; }

 private:
  ProgressHUD::State state_ = ProgressHUD::State::Hidden;
  std::string status_;
  double progress_ = -1;
  std::shared_ptr<ActivityIndicatorView> spinner_;
};

class HudView : public View {
 public:
  explicit HudView(Rect frame) : View(frame) {
    setOpaque(false);
    box_ = std::make_shared<HudBox>();
    addSubview(box_);
  }
  HudBox& box() { return *box_; }
  void setMask(ProgressHUD::MaskType mask) {
    mask_ = mask;
    setNeedsDisplay();
  }

  View* hitTest(Point point, const Event* event) override {
    // Together with the window's interaction switch in present, this lets touches through when the
    // mask is None.
    if (mask_ == ProgressHUD::MaskType::None) return nullptr;
    return View::hitTest(point, event);
  }
  // Touches on the mask end here.
  void touchesBegan(const TouchSet&, const Event&) override {}
  void touchesMoved(const TouchSet&, const Event&) override {}
  void touchesEnded(const TouchSet&, const Event&) override {}
  void touchesCancelled(const TouchSet&, const Event&) override {}

  void drawRect(GraphicsContext& context, Rect) override {
    const Rect b = bounds();
    // Masks other than Black and Gradient draw nothing here, leaving only the background colour.
    if (mask_ == ProgressHUD::MaskType::Black) {
      context.fillRect(b, Color::withWhite(0, 0.5));
    } else if (mask_ == ProgressHUD::MaskType::Gradient) {
      // The gradient runs from clear at the centre to 75% black at a radius of the shorter side.
      context.fillRadialGradient(b, b.center(), std::min(b.width(), b.height()),
                                 {{0.0, Color::withWhite(0, 0)}, {1.0, Color::withWhite(0, 0.75)}});
    }
  }

  std::string className() const override { return "ProgressHUD"; }
  void describe(platform::Dictionary& into) const override;

 private:
  ProgressHUD::MaskType mask_ = ProgressHUD::MaskType::None;
  std::shared_ptr<HudBox> box_;
};

struct Hud {
  ProgressHUD::State state = ProgressHUD::State::Hidden;
  std::string status;
  double progress = -1;
  ProgressHUD::MaskType mask = ProgressHUD::MaskType::None;
  std::optional<Color> appearanceColor;
  std::shared_ptr<Window> window;
  std::shared_ptr<HudView> view;
  // Not owned; dismiss checks it against Window::windows() before using it.
  Window* previousKey = nullptr;
  platform::dispatch::OwnedTimer dismissTimer;
};

Hud& hud() {
  static Hud instance;
  return instance;
}

const char* stateName(ProgressHUD::State state) {
  switch (state) {
    case ProgressHUD::State::Spinning: return "spinning";
    case ProgressHUD::State::Progress: return "progress";
    case ProgressHUD::State::Success: return "success";
    case ProgressHUD::State::Error: return "error";
    default: return "hidden";
  }
}

void HudView::describe(platform::Dictionary& into) const {
  View::describe(into);
  // State and status come from the shared record, not from the box.
  into.set("status", hud().status);
  into.set("state", std::string(stateName(hud().state)));
}

void present(ProgressHUD::State state, const std::string& status, double progress, ProgressHUD::MaskType mask) {
  Hud& h = hud();
  // Stopped first, so that the timer of an earlier mark cannot hide this new show.
  h.dismissTimer.stop();
  h.state = state;
  h.status = status;
  // Progress is kept only in the Progress state, clamped to 0…1 (1.4 becomes 1); otherwise it is
  // -1.
  h.progress = state == ProgressHUD::State::Progress ? std::clamp(progress, 0.0, 1.0) : -1;
  h.mask = mask;
  if (!h.window) {
    const Rect screen = Screen::main().bounds();
    h.window = std::make_shared<Window>(screen);
    h.window->setWindowLevel(kHudWindowLevel);
    h.window->setOpaque(false);
    h.view = std::make_shared<HudView>(Rect{0, 0, screen.width(), screen.height()});
    h.window->addSubview(h.view);
    // Recorded only when the window is created, so repeated shows keep the first key window.
    h.previousKey = Window::keyWindow();
    h.window->makeKeyAndVisible();
  }
  h.view->setBackgroundColor(h.appearanceColor);
  // With None the window takes no touches, so they reach the windows below.
  h.window->setUserInteractionEnabled(mask != ProgressHUD::MaskType::None);
  h.view->setMask(mask);
  h.view->box().update(state, status, h.progress);
}

void showMark(ProgressHUD::State state, const std::string& status) {
  // A mark keeps the mask of a HUD already showing; shown fresh, it takes None.
  const auto mask = ProgressHUD::isVisible() ? hud().mask : ProgressHUD::MaskType::None;
  present(state, status, -1, mask);
  // 0.5 s plus 0.06 s per character, at least 1.5: 10 characters give 1.1, raised to 1.5; 50 give
  // 3.5.
  const double seconds = std::max(1.5, static_cast<double>(characterCount(status)) * 0.06 + 0.5);
  hud().dismissTimer.start(seconds, [] { ProgressHUD::dismiss(); });
}

}  // namespace

void ProgressHUD::show(MaskType mask) { present(State::Spinning, "", -1, mask); }

void ProgressHUD::showWithStatus(const std::string& status, MaskType mask) {
  present(State::Spinning, status, -1, mask);
}

void ProgressHUD::showProgress(double progress, const std::string& status, MaskType mask) {
  // A negative progress shows the spinner instead of the ring.
  present(progress < 0 ? State::Spinning : State::Progress, status, progress, mask);
}

void ProgressHUD::showErrorWithStatus(const std::string& status) { showMark(State::Error, status); }

void ProgressHUD::showSuccessWithStatus(const std::string& status) { showMark(State::Success, status); }

void ProgressHUD::dismiss() {
  Hud& h = hud();
  h.dismissTimer.stop();
  h.state = State::Hidden;
  h.status.clear();
  h.progress = -1;
  h.mask = MaskType::None;
  // The record is reset even when there is no window.
  if (!h.window) return;
  h.view->box().update(State::Hidden, "", -1);  // stops the spinner
  h.window->setHidden(true);
  h.view->removeFromSuperview();
  h.view.reset();
  h.window.reset();
  Window* previous = h.previousKey;
  h.previousKey = nullptr;
  const auto all = Window::windows();
  // Key status goes back only to a window still in the list, so a window closed in the meantime is
  // not touched.
  if (previous && std::find(all.begin(), all.end(), previous) != all.end()) previous->makeKeyWindow();
}

bool ProgressHUD::isVisible() { return hud().state != State::Hidden; }
ProgressHUD::State ProgressHUD::state() { return hud().state; }
std::string ProgressHUD::status() { return hud().status; }
double ProgressHUD::progress() { return hud().progress; }
ProgressHUD::MaskType ProgressHUD::maskType() { return hud().mask; }

void ProgressHUD::setAppearanceBackgroundColor(platform::Color color) {
  hud().appearanceColor = color;
  // A visible HUD takes the colour at once; present applies it again on each show.
  if (hud().view) hud().view->setBackgroundColor(color);
}

std::optional<platform::Color> ProgressHUD::appearanceBackgroundColor() { return hud().appearanceColor; }

}  // namespace ui
