#include "wallpapers/Fireworks/FireworksWallpaper.h"

#include "platform/dispatch/Dispatch.h"
#include "wallpapers/Common/PrincipalClass.h"

FireworksWallpaper::FireworksWallpaper(ui::Rect frame, std::string imagePrefix) : ProceduralWallpaperView(frame) {
  setBackgroundColor(ui::Color::black());
  fireworkView_ = std::make_shared<FireworkView>(frame, std::move(imagePrefix));
  addSubview(fireworkView_);
}

FireworksWallpaper::~FireworksWallpaper() {
  if (fireworkView_) {
    fireworkView_->removeFromSuperview();
    fireworkView_.reset();
  }
  // The shake detector stops the accelerometer and lets its queue go as it is destroyed.
}

void FireworksWallpaper::setAnimating(bool animating) {
  shakeDetector().setIsShakeDetectable(animating);
  if (fireworkView_) fireworkView_->setAnimating(animating);
}

void FireworksWallpaper::setWallpaperOptions(const platform::Value& options) {
  if (fireworkView_) fireworkView_->setWallpaperGround(PrincipalClass::indexOption(options));
}

void FireworksWallpaper::shakeStartEffect() {
  if (fireworkView_) fireworkView_->setShakeEffect(kBurstRate);
  // The burst's steps keep the wallpaper until they have run, as the system's blocks do: a burst
  // under way finishes even when the home screen lets the wallpaper go.
  auto self = std::static_pointer_cast<FireworksWallpaper>(shared_from_this());
  platform::dispatch::after(kBurstSeconds, [self] {
    if (self->fireworkView_) self->fireworkView_->setShakeEffect(0.0);
    platform::dispatch::after(kPauseSeconds, [self] {
      if (self->shakeDetector().isShaking()) self->shakeDetector().setIsShaking(false);
      if (self->fireworkView_) self->fireworkView_->setShakeEffect(1.0);
    });
  });
}
