#include "wallpapers/Fireworks/FireworksWallpaper.h"

void FireworksWallpaper::shakeStartEffect() {
  // The burst's steps keep the wallpaper until they have run, as the system's blocks do: a burst
  // under way finishes even when the home screen lets the wallpaper go.
  const auto self = std::static_pointer_cast<FireworksWallpaper>(shared_from_this());
  burst_.start(
      [self](double rate) {
        if (self->fireworkView()) self->fireworkView()->setShakeEffect(rate);
      },
      [self] {
        if (self->shakeDetector().isShaking()) self->shakeDetector().setIsShaking(false);
      });
}
