// The Halvenor plug-in's entry point (the first fireworks theme, a city at night).

#include "wallpapers/Fireworks/FireworksWallpaper.h"

extern "C" PRINCIPAL_CLASS_EXPORT const springboard::SBFProceduralWallpaperClass*
SBFProceduralWallpaperPrincipalClass() {
  return PrincipalClass::table<Halvenor>();
}
