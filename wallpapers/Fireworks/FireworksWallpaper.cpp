#include "wallpapers/Fireworks/FireworksWallpaper.h"

#include "platform/dispatch/Dispatch.h"

void FireworksWallpaper::shakeStartEffect() {
  if (fireworkView()) fireworkView()->setShakeEffect(kBurstRate);
  // The burst's steps keep the wallpaper until they have run, as the system's blocks do: a burst
  // under way finishes even when the home screen lets the wallpaper go.
  auto self = std::static_pointer_cast<FireworksWallpaper>(shared_from_this());
  platform::dispatch::after(kBurstSeconds, [self] {
    if (self->fireworkView()) self->fireworkView()->setShakeEffect(0.0);
    platform::dispatch::after(kPauseSeconds, [self] {
      if (self->shakeDetector().isShaking()) self->shakeDetector().setIsShaking(false);
      if (self->fireworkView()) self->fireworkView()->setShakeEffect(1.0);
    });
  });
}
