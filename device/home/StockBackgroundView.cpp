/*
 * Draws the stock background either as the picture scaled to cover the view's pixels, cached in
 * filled_, or as two gradients. The drifting lights come from an emitter layer that exists only
 * while animating_ is on and a particle picture is set. setWallpaper swaps the pictures and
 * rebuilds the emitter, setAnimating adds or removes it, and layoutSubviews keeps its rectangle
 * equal to the bounds.
 */
#include "device/home/StockBackgroundView.h"

#include <algorithm>
#include <numbers>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Screen.h"

namespace home {

namespace {

constexpr platform::Color kTop{0.07, 0.13, 0.30};
constexpr platform::Color kMiddle{0.20, 0.20, 0.45};
constexpr platform::Color kBottom{0.36, 0.18, 0.40};
// The fourth component is the alpha, so the glow only tints the gradient beneath it.
constexpr platform::Color kGlow{0.55, 0.60, 0.85, 0.25};

// The drifting lights: born anywhere on the screen, a few a second, slowly wandering upwards in
// every direction and fading over about fourteen seconds; from a sixth to near the whole size of
// the particle picture (which is drawn at the screen's scale).
constexpr float kBirthRate = 2.5f;
constexpr float kLifetime = 14, kLifetimeRange = 4;
constexpr double kVelocity = 9, kVelocityRange = 7, kRise = -1.5;
// Each value is a base and a range on both sides: scale 0.55 with range 0.38 spans 0.17 to 0.93,
// the sixth to near the whole size the comment above gives.
constexpr double kScale = 0.55, kScaleRange = 0.38, kScaleSpeed = -0.012;
// Alpha starts between 0.5 and 1 and falls 0.05 a second, so a light of alpha 0.75 is gone after
// 15 seconds, close to its lifetime of 14 plus or minus 4.
constexpr float kAlpha = 0.75f, kAlphaRange = 0.25f, kAlphaSpeed = -0.05f;

std::shared_ptr<ui::EmitterCell> bokehCell(std::shared_ptr<platform::Image> particle) {
  auto cell = ui::EmitterCell::emitterCell();
  cell->setName("bokeh");
  cell->setContents(std::move(particle));
  cell->setContentsScale(ui::Screen::main().scale());
  cell->setBirthRate(kBirthRate);
  cell->setLifetime(kLifetime);
  cell->setLifetimeRange(kLifetimeRange);
  cell->setVelocity(kVelocity);
  cell->setVelocityRange(kVelocityRange);
  // A full turn of emission range sends particles in every direction; the negative y acceleration
  // then bends them upwards.
  cell->setEmissionRange(2 * std::numbers::pi);
  cell->setYAcceleration(kRise);
  cell->setScale(kScale);
  cell->setScaleRange(kScaleRange);
  cell->setScaleSpeed(kScaleSpeed);
  // White leaves the particle picture's own colours; only the starting alpha is set here.
  cell->setColor(platform::Color(1, 1, 1, kAlpha));
  cell->setAlphaRange(kAlphaRange);
  cell->setAlphaSpeed(kAlphaSpeed);
  return cell;
}

}  // namespace

StockBackgroundView::StockBackgroundView(ui::Rect frame) : ui::View(frame) {
  // The view follows its superview's size, and layoutSubviews then resizes the emitter to match.
  setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}

void StockBackgroundView::setWallpaper(std::shared_ptr<platform::Image> background,
                                       std::shared_ptr<platform::Image> particle) {
  background_ = std::move(background);
  // The cached fill belongs to the old picture; drawRect builds a new one on the next draw.
  filled_.reset();
  particle_ = std::move(particle);
  // Stopping first matters: startParticles keeps an existing emitter, so without it the old
  // particle picture would keep drifting.
  stopParticles();
  if (animating_) startParticles();
  setNeedsDisplay();
}

void StockBackgroundView::setAnimating(bool animating) {
  // An unchanged value returns early, so the running emitter is not torn down and its head start
  // lost.
  if (animating == animating_) return;
  animating_ = animating;
  if (animating) startParticles();
  else stopParticles();
}

void StockBackgroundView::startParticles() {
  if (!particle_ || emitter_) return;
  emitter_ = ui::EmitterLayer::layer();
  emitter_->setEmitterShape(ui::EmitterShape::Rectangle);
  emitter_->setEmitterMode(ui::EmitterMode::Surface);
  emitter_->setRenderMode(ui::EmitterRenderMode::Additive);
  emitter_->setEmitterCells({bokehCell(particle_)});
  // Setting the begin time kFillSeconds in the past makes the emitter start as if it had run 12
  // seconds, with lights already spread.
  emitter_->setBeginTime(platform::dispatch::now() - kFillSeconds);
  layer().addSublayer(emitter_);
  // Called directly so a new emitter gets its position and size now rather than at the next layout
  // pass.
  layoutSubviews();
}

void StockBackgroundView::stopParticles() {
  if (!emitter_) return;
  emitter_->removeFromSuperlayer();
  emitter_.reset();
}

void StockBackgroundView::layoutSubviews() {
  ui::View::layoutSubviews();
  if (!emitter_) return;
  const ui::Rect area = bounds();
  emitter_->setEmitterPosition({area.midX(), area.midY()});
  emitter_->setEmitterSize({area.width(), area.height()});
}

void StockBackgroundView::drawRect(ui::GraphicsContext& context, ui::Rect) {
  const ui::Rect area = bounds();
  // A picture with a zero side goes to the gradient, which also keeps the division in the fill
  // factor away from zero.
  if (background_ && background_->pixelWidth() > 0 && background_->pixelHeight() > 0) {
    const double scale = ui::Screen::main().scale();
    const platform::Size pixels{area.width() * scale, area.height() * scale};
    // The fill is rebuilt only when the view's size in whole pixels changes; other redraws reuse
    // it.
    if (!filled_ || filled_->pixelWidth() != static_cast<int>(pixels.width) ||
        filled_->pixelHeight() != static_cast<int>(pixels.height)) {
      // Filling the view, centred: scaled by the larger of the two axis factors.
      const double factor = std::max(pixels.width / background_->pixelWidth(), pixels.height / background_->pixelHeight());
      const double width = background_->pixelWidth() * factor, height = background_->pixelHeight() * factor;
      filled_ = background_->drawnInto(pixels, {(pixels.width - width) / 2, (pixels.height - height) / 2, width, height},
                                       0, scale);
    }
    // If drawnInto gives nothing, drawing falls through to the gradient.
    if (filled_) {
      context.drawImage(*filled_, area);
      return;
    }
  }
  context.fillLinearGradient(area, {area.midX(), area.minY()}, {area.midX(), area.maxY()},
                             {{0.0, kTop}, {0.55, kMiddle}, {1.0, kBottom}});
  // The glow is centred at 30 percent across and 28 percent down, with a radius of 0.9 of the
  // width, fading to transparent at its edge.
  context.fillRadialGradient(area, {area.width() * 0.3, area.height() * 0.28}, area.width() * 0.9,
                             {{0.0, kGlow}, {1.0, kGlow.withAlpha(0)}});
}

}  // namespace home
