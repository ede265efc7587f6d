/*
 * Builds one of three renderer views from a WallpaperChoice and keeps it both in its typed pointer
 * and in view_; the other methods tell the kind by which typed pointer is set. A shake starts the
 * fireworks burst or the fire sign effect, and further shakes are ignored until that effect's
 * closing callback clears isShaking_.
 */
#include "device/viewer/WallpaperHost.h"

#include "shared/clock/ClockView.h"
#include "shared/firesign/FireSignView.h"
#include "shared/fireworks/FireworkView.h"

WallpaperHost::WallpaperHost(const WallpaperChoice& choice, ui::Rect frame) : choice_(choice) {
  if (choice.kind == WallpaperChoice::Kind::Fireworks) {
    // Theme 2 picks Murdelle's prefix; every other theme value falls back to Halvenor's.
    fireworks_ = std::make_shared<FireworkView>(
        frame, choice.theme == 2 ? FireworkView::kMurdelleImagePrefix : FireworkView::kHalvenorImagePrefix);
    fireworks_->setWallpaperGround(choice.preset);
    fireworks_->setAnimating(true);
    view_ = fireworks_;
  } else if (choice.kind == WallpaperChoice::Kind::FireSign) {
    fireSign_ = std::make_shared<FireSignView>(frame);
    fireSign_->setWallpaperGround(choice.preset);
    fireSign_->setAnimating(true);
    view_ = fireSign_;
  } else {
    clock_ = std::make_shared<ClockView>(frame);
    clock_->scene()->postLoadWallpaperElements(choice.preset);
    clock_->scene()->resetTime();
    view_ = clock_;
  }
}

void WallpaperHost::shake() {
  // A clock host has no shake effect.
  if (isShaking_ || clock_) return;
  isShaking_ = true;
  // The effect's steps keep the host until they have run, as a plug-in's do.
  const auto self = shared_from_this();
  // Capturing self requires that a shared_ptr already owns the host when shake runs.
  const auto closeWindow = [self] { self->isShaking_ = false; };
  if (fireworks_) {
    burst_.start([self](double rate) { self->fireworks_->setShakeEffect(rate); }, closeWindow);
  } else {
    fireSign_->startShakeEffect(closeWindow);
  }
}

std::size_t WallpaperHost::particleCount() const {
  if (clock_) return 0;
  if (fireworks_) return fireworks_->emitterLayer()->particleCount();
  // The fire sign sums its two emitters.
  return fireSign_->fireEmitter()->particleCount() + fireSign_->smokeEmitter()->particleCount();
}

std::string WallpaperHost::description() const {
  if (fireworks_) {
    return "fireworks, theme " + std::to_string(choice_.theme) + " (" + fireworks_->imagePrefix() + "), preset " +
           std::to_string(choice_.preset);
  }
  if (clock_) return "clock, preset " + std::to_string(choice_.preset);
  return "fire sign, preset " + std::to_string(choice_.preset);
}
