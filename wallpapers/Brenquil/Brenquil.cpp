#include "wallpapers/Brenquil/Brenquil.h"

#include "platform/dispatch/Dispatch.h"

Brenquil::Brenquil(ui::Rect frame) : ProceduralWallpaperView(frame) {
  setBackgroundColor(ui::Color::black());
  fireSignView_ = std::make_shared<FireSignView>(frame);
  addSubview(fireSignView_);
}

void Brenquil::setAnimating(bool animating) {
  shakeDetector().setIsShakeDetectable(animating);
  if (fireSignView_) fireSignView_->setAnimating(animating);
}

void Brenquil::setWallpaperOptions(const platform::Value& options) {
  if (fireSignView_) fireSignView_->setWallpaperGround(PrincipalClass::indexOption(options));
}

void Brenquil::shakeStartEffect() {
  if (fireSignView_) fireSignView_->setShakeEffect();
  // Keeps the wallpaper until it has run, as the system's block does.
  auto self = std::static_pointer_cast<Brenquil>(shared_from_this());
  platform::dispatch::after(kShakeWindowSeconds, [self] {
    if (self->shakeDetector().isShaking()) self->shakeDetector().setIsShaking(false);
  });
}

extern "C" PRINCIPAL_CLASS_EXPORT const springboard::SBFProceduralWallpaperClass*
SBFProceduralWallpaperPrincipalClass() {
  return PrincipalClass::table<Brenquil>();
}
