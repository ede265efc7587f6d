#include "wallpapers/Common/ProceduralWallpaperView.h"

void ProceduralWallpaperView::AddShakeToActive() {
  shakeDetector_.AddShakeToActive(std::static_pointer_cast<ProceduralWallpaperView>(shared_from_this()));
}
