#include "platform/ui/AlertView.h"

#include <algorithm>
#include <limits>

#include "platform/foundation/SharedSelf.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// Layout, as the phone's iOS 7 alert: a box 270 points wide in the middle of a dimmed screen,
// the title (bold 17) and the message (13) centred and wrapped, then the buttons, 44 points each.
// Two buttons stand side by side with the cancel button on the left; any other number is
// stacked, the cancel button last. The cancel button's title is bold.
//
// A shown alert lives in a window of its own at the alert level, above the app, which takes
// every touch (the dimming covers the screen). Visible alerts are held by a list here, so an
// alert shown and forgotten by its caller stays alive until it is dismissed. Several alerts may
// be visible at once; the newest is on top and is the one `visibleAlert` answers.

namespace ui {

namespace {

constexpr double kAlertWidth = 270;
constexpr double kMargin = 16;
constexpr double kTopPadding = 19;
constexpr double kTextGap = 4;
constexpr double kButtonHeight = 44;
constexpr double kCornerRadius = 7;
constexpr double kAlertWindowLevel = 2000;
const Color kButtonTint{0.0, 0.478, 1.0, 1};
const Color kSeparatorColor = Color::withWhite(0.78);
const Color kBoxColor = Color::withWhite(0.97, 0.98);
const Color kDimColor = Color::withWhite(0, 0.4);

double textHeight(const std::string& text, const platform::Font& font) {
  if (text.empty()) return 0;
  return font.sizeOfText(text, {kAlertWidth - 2 * kMargin, std::numeric_limits<double>::max()}).height;
}

// One button of an alert: highlights while pressed, taps on lift-off inside.
class AlertButton : public View {
 public:
  AlertButton(int index, std::string title, bool bold, bool leftSeparator)
      : index_(index), title_(std::move(title)), bold_(bold), leftSeparator_(leftSeparator) {
    setOpaque(false);
  }

  void touchesBegan(const TouchSet&, const Event&) override { setHighlighted(true); }
  void touchesMoved(const TouchSet& touches, const Event&) override {
    if (!touches.empty()) setHighlighted(pointInside(touches.front()->locationInView(this), nullptr));
  }
  void touchesEnded(const TouchSet& touches, const Event&) override {
    const bool inside = !touches.empty() && pointInside(touches.front()->locationInView(this), nullptr);
    setHighlighted(false);
    if (!inside) return;
    if (auto* alert = dynamic_cast<AlertView*>(superview())) alert->dismissWithClickedButtonIndex(index_, true);
  }
  void touchesCancelled(const TouchSet&, const Event&) override { setHighlighted(false); }

  void drawRect(GraphicsContext& context, Rect) override {
    const Rect b = bounds();
    if (highlighted_) context.fillRect(b, Color::withWhite(0.85, 0.9));
    context.fillRect({0, 0, b.width(), 0.5}, kSeparatorColor);
    if (leftSeparator_) context.fillRect({0, 0, 0.5, b.height()}, kSeparatorColor);
    const auto font = bold_ ? platform::Font::boldSystemFont(17) : platform::Font::systemFont(17);
    const double h = font.lineHeight();
    context.drawText(title_, {4, (b.height() - h) / 2, b.width() - 8, h}, font, kButtonTint,
                     platform::TextAlignment::Center, platform::LineBreakMode::TruncateMiddle);
  }

  std::string className() const override { return "UIAlertButton"; }
  void describe(platform::Dictionary& into) const override {
    View::describe(into);
    into.set("text", title_);
  }

 private:
  void setHighlighted(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    setNeedsDisplay();
  }

  int index_;
  std::string title_;
  bool bold_;
  bool leftSeparator_;
  bool highlighted_ = false;
};

// The rounded box with the title and the message, behind the buttons.
class AlertBox : public View {
 public:
  AlertBox(std::string title, std::string message) : title_(std::move(title)), message_(std::move(message)) {
    setOpaque(false);
    setUserInteractionEnabled(false);
  }
  void drawRect(GraphicsContext& context, Rect) override {
    const Rect b = bounds();
    context.fillRoundedRect(b, kCornerRadius, kBoxColor);
    const auto titleFont = platform::Font::boldSystemFont(17);
    const auto messageFont = platform::Font::systemFont(13);
    const double titleH = textHeight(title_, titleFont);
    const double messageH = textHeight(message_, messageFont);
    const double w = kAlertWidth - 2 * kMargin;
    if (titleH > 0)
      context.drawText(title_, {kMargin, kTopPadding, w, titleH}, titleFont, Color::black(),
                       platform::TextAlignment::Center);
    if (messageH > 0)
      context.drawText(message_, {kMargin, kTopPadding + titleH + (titleH > 0 ? kTextGap : 0), w, messageH},
                       messageFont, Color::black(), platform::TextAlignment::Center);
  }
  std::string className() const override { return "UIAlertBox"; }

 private:
  std::string title_;
  std::string message_;
};

struct Shown {
  std::shared_ptr<AlertView> alert;
  std::shared_ptr<Window> window;
};

// Alerts on screen, oldest first, and the key window from before the first of them.
std::vector<Shown>& shownAlerts() {
  static std::vector<Shown> list;
  return list;
}
Window* keyWindowBeforeAlerts = nullptr;

bool windowExists(const Window* window) {
  const auto all = Window::windows();
  return window && std::find(all.begin(), all.end(), window) != all.end();
}

}  // namespace

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(Rect{0, 0, kAlertWidth, 0}), title_(std::move(title)), message_(std::move(message)), delegate_(delegate) {
  if (cancelButtonTitle) {
    cancelIndex_ = 0;
    buttons_.push_back(std::move(*cancelButtonTitle));
  }
  for (auto& other : otherButtonTitles) buttons_.push_back(std::move(other));
  setOpaque(false);
}

std::shared_ptr<AlertView> AlertView::showWithTitle(std::string title, std::string message,
                                                    std::optional<std::string> cancelButtonTitle,
                                                    std::vector<std::string> otherButtonTitles, TapBlock tapBlock) {
  auto alert = std::make_shared<AlertView>(std::move(title), std::move(message), nullptr, std::move(cancelButtonTitle),
                                           std::move(otherButtonTitles));
  alert->setTapBlock(std::move(tapBlock));
  alert->show();
  return alert;
}

std::optional<std::string> AlertView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return std::nullopt;
  return buttons_[static_cast<std::size_t>(index)];
}

void AlertView::show() {
  if (visible_) return;
  auto self = platform::sharedSelf(*this);

  // Content: title and message, then the buttons.
  for (const auto& sub : subviews()) sub->removeFromSuperview();
  const auto titleFont = platform::Font::boldSystemFont(17);
  const auto messageFont = platform::Font::systemFont(13);
  const double titleH = textHeight(title_, titleFont);
  const double messageH = textHeight(message_, messageFont);
  double contentH = kTopPadding + titleH + (titleH > 0 && messageH > 0 ? kTextGap : 0) + messageH + kTopPadding;

  const int count = numberOfButtons();
  const bool inRow = count == 2;
  // Display order: in a row the cancel button is on the left; stacked it is at the bottom.
  std::vector<int> order;
  for (int i = 0; i < count; ++i)
    if (i != cancelIndex_) order.push_back(i);
  if (cancelIndex_ >= 0) {
    if (inRow) order.insert(order.begin(), cancelIndex_);
    else order.push_back(cancelIndex_);
  }
  for (std::size_t slot = 0; slot < order.size(); ++slot) {
    const int index = order[slot];
    const bool bold = index == cancelIndex_;
    auto button = std::make_shared<AlertButton>(index, buttons_[static_cast<std::size_t>(index)], bold, inRow && slot == 1);
    if (inRow)
      button->setFrame({slot * kAlertWidth / 2, contentH, kAlertWidth / 2, kButtonHeight});
    else
      button->setFrame({0, contentH + static_cast<double>(slot) * kButtonHeight, kAlertWidth, kButtonHeight});
    button->setTag(index);
    addSubview(button);
  }
  const double buttonsH = count == 0 ? 0 : (inRow ? kButtonHeight : count * kButtonHeight);

  const Rect screen = Screen::main().bounds();
  const double height = contentH + buttonsH;
  setFrame({screen.x() + (screen.width() - kAlertWidth) / 2, screen.y() + (screen.height() - height) / 2, kAlertWidth,
            height});
  auto box = std::make_shared<AlertBox>(title_, message_);
  box->setFrame({0, 0, kAlertWidth, height});
  insertSubview(box, 0);

  auto window = std::make_shared<Window>(screen);
  window->setWindowLevel(kAlertWindowLevel);
  window->setBackgroundColor(kDimColor);
  window->setOpaque(false);
  window->addSubview(self);

  auto& list = shownAlerts();
  if (list.empty()) keyWindowBeforeAlerts = Window::keyWindow();
  list.push_back({self, window});
  visible_ = true;
  window->makeKeyAndVisible();
  setNeedsDisplay();
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
  (void)animated;  // the alert goes at once; nothing waits for it
  if (!visible_) return;
  auto self = platform::sharedSelf(*this);
  visible_ = false;

  auto& list = shownAlerts();
  std::shared_ptr<Window> window;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->alert.get() == this) {
      window = it->window;
      list.erase(it);
      break;
    }
  }
  removeFromSuperview();
  if (window) window->setHidden(true);
  // The key window goes back to the alert below, or to the window from before the alerts.
  Window* nextKey = list.empty() ? keyWindowBeforeAlerts : list.back().window.get();
  if (list.empty()) keyWindowBeforeAlerts = nullptr;
  window.reset();
  if (windowExists(nextKey)) nextKey->makeKeyWindow();

  if (delegate_) delegate_->alertViewClickedButtonAtIndex(*this, buttonIndex);
  if (tapBlock_) tapBlock_(*this, buttonIndex);
}

std::shared_ptr<AlertView> AlertView::visibleAlert() {
  const auto& list = shownAlerts();
  return list.empty() ? nullptr : list.back().alert;
}

bool AlertView::tapButtonOfVisibleAlert(const std::string& title) {
  auto alert = visibleAlert();
  if (!alert) return false;
  for (int i = 0; i < alert->numberOfButtons(); ++i) {
    if (alert->buttons_[static_cast<std::size_t>(i)] == title) {
      alert->dismissWithClickedButtonIndex(i, true);
      return true;
    }
  }
  return false;
}

void AlertView::describe(platform::Dictionary& into) const {
  View::describe(into);
  into.set("title", title_);
  into.set("message", message_);
  platform::Array titles;
  for (const auto& b : buttons_) titles.emplace_back(b);
  into.set("buttons", std::move(titles));
}

}  // namespace ui
