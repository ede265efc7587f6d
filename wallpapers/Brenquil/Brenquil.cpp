#include "wallpapers/Brenquil/Brenquil.h"

#include "platform/foundation/SharedSelf.h"

#include <utility>

void Brenquil::shakeStartEffect() {
  // The window's end keeps the wallpaper until it has run, as the system's block does.
  const auto self = platform::sharedSelf(*this);
  auto closeWindow = [self] {
    if (self->shakeDetector().isShaking()) self->shakeDetector().setIsShaking(false);
  };
  if (fireSignView()) {
    fireSignView()->startShakeEffect(std::move(closeWindow));
  } else {
    closeWindow();  // nothing to run: the window does not stay open
  }
}

extern "C" PRINCIPAL_CLASS_EXPORT const springboard::SBFProceduralWallpaperClass*
SBFProceduralWallpaperPrincipalClass() {
  return PrincipalClass::table<Brenquil>();
}
