#include "device/viewer/WallpaperHost.h"

#include "platform/dispatch/Dispatch.h"
#include "wallpapers/Brenquil/FireSignView.h"
#include "wallpapers/Fireworks/FireworkView.h"
#include "wallpapers/Tovarine/ClockView.h"

namespace {

constexpr double kBurstSeconds = 5, kPauseSeconds = 3;
constexpr double kFireSignShakeWindow = 2.5;

}  // namespace

WallpaperHost::WallpaperHost(const WallpaperChoice& choice, ui::Rect frame) : choice_(choice) {
  if (choice.kind == WallpaperChoice::Kind::Fireworks) {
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
  if (isShaking_ || clock_) return;
  isShaking_ = true;
  const auto self = shared_from_this();
  if (fireworks_) {
    fireworks_->setShakeEffect(8.0);
    platform::dispatch::after(kBurstSeconds, [self] {
      self->fireworks_->setShakeEffect(0.0);
      platform::dispatch::after(kPauseSeconds, [self] {
        self->isShaking_ = false;
        self->fireworks_->setShakeEffect(1.0);
      });
    });
  } else {
    fireSign_->setShakeEffect();
    platform::dispatch::after(kFireSignShakeWindow, [self] { self->isShaking_ = false; });
  }
}

std::size_t WallpaperHost::particleCount() const {
  if (clock_) return 0;
  if (fireworks_) return fireworks_->emitterLayer()->particleCount();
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
