/*
 * Builds and runs the red error strip. The constructor sizes it to fit its wrapped title and
 * subtitle. showInViewController removes any banner already on the host view, slides the new one
 * down from above the top edge and starts a timer that calls hide after kDisplaySeconds. hide,
 * also reached by a tap, slides the banner back up and removes it from its superview when the
 * slide ends. drawRect repeats the constructor's measuring to centre the text vertically.
 */
#include "platform/ui/facilities/ErrorBanner.h"

#include <algorithm>

#include "platform/ui/ViewController.h"

namespace ui {

namespace {

constexpr double kSideMargin = 12;
constexpr double kTopMargin = 8;
constexpr double kLineGap = 2;
const Color kBannerRed{0.85, 0.11, 0.13, 0.95};

platform::Font titleFont() { return platform::Font::boldSystemFont(15); }
platform::Font subtitleFont() { return platform::Font::systemFont(13); }

// Empty text takes no height, so a banner without a subtitle also drops the line gap. The
// 1000-point height bound leaves wrapping to the width.
double textHeight(const std::string& text, const platform::Font& font, double width) {
  if (text.empty()) return 0;
  return font.sizeOfText(text, {width, 1000}).height;
}

}  // namespace

ErrorBanner::ErrorBanner(std::string title, std::string subtitle, double width)
    : title_(std::move(title)), subtitle_(std::move(subtitle)) {
  const double textWidth = width - 2 * kSideMargin;
  const double titleH = textHeight(title_, titleFont(), textWidth);
  const double subtitleH = textHeight(subtitle_, subtitleFont(), textWidth);
  // For example, a title 18 high and a subtitle 16 high give 8+18+2+16+8 = 52. A short title
  // alone, under 28 points, gets the 44-point floor.
  const double height = std::max(44.0, kTopMargin + titleH + (subtitleH > 0 ? kLineGap + subtitleH : 0) + kTopMargin);
  setFrame({0, 0, width, height});
  setBackgroundColor(kBannerRed);
  // Keeps the banner's width following the host view when it resizes.
  setAutoresizingMask(AutoresizingFlexibleWidth);
}

std::shared_ptr<ErrorBanner> ErrorBanner::showInViewController(ViewController& controller, const std::string& title,
                                                               const std::string& subtitle) {
  const auto& host = controller.view();
  for (const auto& sub : host->subviews())
    if (auto old = std::dynamic_pointer_cast<ErrorBanner>(sub)) {
      // The old banner's timer is stopped and it is marked not showing before removal, so its
      // pending hide does nothing; it goes at once, without sliding.
      old->hideTimer_.stop();
      old->showing_ = false;
      old->removeFromSuperview();
    }

  auto banner = std::make_shared<ErrorBanner>(title, subtitle, host->bounds().width());
  const double height = banner->frame().height();
  // The banner starts at y = -height, just above the host's top edge, so the animation slides it
  // down to y = 0.
  banner->setFrame({0, -height, host->bounds().width(), height});
  host->addSubview(banner);
  banner->showing_ = true;
  View::animate(kSlideSeconds, [&] { banner->setFrame({0, 0, host->bounds().width(), height}); });

  // The timer holds only a weak pointer, so it does not keep a removed banner alive; if the banner
  // is gone, the timer does nothing.
  std::weak_ptr<ErrorBanner> weak = banner;
  banner->hideTimer_.start(kDisplaySeconds, [weak] {
    if (auto self = weak.lock()) self->hide();
  });
  return banner;
}

void ErrorBanner::hide() {
  // Once hiding has begun, further taps and a late timer do nothing.
  if (!showing_) return;
  showing_ = false;
  hideTimer_.stop();
  // The completion holds this strong reference, so the banner lives until it has removed itself.
  auto self = shared_from_this();
  const Rect f = frame();
  View::animate(
      kSlideSeconds, [&] { setFrame({f.x(), -f.height(), f.width(), f.height()}); },
      [self](bool) { self->removeFromSuperview(); });
}

// Does nothing; the banner acts only when the touch ends.
void ErrorBanner::touchesBegan(const TouchSet&, const Event&) {}

void ErrorBanner::touchesEnded(const TouchSet&, const Event&) { hide(); }

void ErrorBanner::drawRect(GraphicsContext& context, Rect) {
  const double width = bounds().width() - 2 * kSideMargin;
  const double titleH = textHeight(title_, titleFont(), width);
  const double subtitleH = textHeight(subtitle_, subtitleFont(), width);
  const double total = titleH + (subtitleH > 0 ? kLineGap + subtitleH : 0);
  // The text block is centred, e.g. 18 of text in a 44-high banner starts at y = 13.
  double y = (bounds().height() - total) / 2;
  if (titleH > 0) {
    context.drawText(title_, {kSideMargin, y, width, titleH}, titleFont(), Color::white());
    y += titleH + kLineGap;
  }
  if (subtitleH > 0) context.drawText(subtitle_, {kSideMargin, y, width, subtitleH}, subtitleFont(), Color::white());
}

void ErrorBanner::describe(platform::Dictionary& into) const {
  View::describe(into);
  into.set("title", title_);
  into.set("subtitle", subtitle_);
}

}  // namespace ui
