// The principal class of the Halvenor plug-in (the first fireworks theme, a city at night): the fireworks
// wallpaper under this plug-in's name, thumbnails and pictures, and the library's entry point.

#include "wallpapers/Fireworks/FireworksWallpaper.h"

namespace {

struct HalvenorTheme {
  static constexpr const char* kClassName = "Halvenor";
  static constexpr const char* kThumbnailStem = "halvenorthumb";
  static constexpr int kPresetCount = FireworksWallpaper::kPresetCount;
  static constexpr const char* kImagePrefix = FireworkView::kHalvenorImagePrefix;
};

}  // namespace

using Halvenor = FireworksClass<HalvenorTheme>;

extern "C" PRINCIPAL_CLASS_EXPORT const springboard::SBFProceduralWallpaperClass*
SBFProceduralWallpaperPrincipalClass() {
  return PrincipalClass::table<Halvenor>();
}
