// The principal class of the Murdelle plug-in (the second fireworks theme, lakes, coasts and hills
// at night): the fireworks wallpaper under this plug-in's name, thumbnails and pictures, and the
// library's entry point.

#include "wallpapers/Fireworks/FireworksWallpaper.h"

namespace {

struct MurdelleTheme {
  static constexpr const char* kClassName = "Murdelle";
  static constexpr const char* kThumbnailStem = "murdellethumb";
  static constexpr int kPresetCount = FireworksWallpaper::kPresetCount;
  static constexpr const char* kImagePrefix = FireworkView::kMurdelleImagePrefix;
};

}  // namespace

using Murdelle = FireworksClass<MurdelleTheme>;

extern "C" PRINCIPAL_CLASS_EXPORT const springboard::SBFProceduralWallpaperClass*
SBFProceduralWallpaperPrincipalClass() {
  return PrincipalClass::table<Murdelle>();
}
