#include "wallpapers/Fireworks/FireworksWallpaper.h"

#include "platform/foundation/SharedSelf.h"

void FireworksWallpaper::shakeStartEffect() {
  // The burst's steps keep the wallpaper until they have run, as the system's blocks do: a burst
  // under way finishes even when the home screen lets the wallpaper go.
  const auto self = platform::sharedSelf(*this);
  burst_.start(
      [self](double rate) {
        if (self->fireworkView()) self->fireworkView()->setShakeEffect(rate);
      },
      [self] {
        if (self->shakeDetector().isShaking()) self->shakeDetector().setIsShaking(false);
      });
}
