#include "wallpapers/Brenquil/Brenquil.h"

#include "platform/dispatch/Dispatch.h"

void Brenquil::shakeStartEffect() {
  if (fireSignView()) fireSignView()->setShakeEffect();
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
