/*
 * Arms shake detection by handing the detector this wallpaper, shared.
 */
#include "wallpapers/Common/ProceduralWallpaperView.h"

#include "platform/foundation/SharedSelf.h"

void ProceduralWallpaperView::AddShakeToActive() {
  shakeDetector_.AddShakeToActive(platform::sharedSelf(*this));
}
