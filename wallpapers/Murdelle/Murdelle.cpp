// The Murdelle plug-in's entry point (the second fireworks theme, lakes, coasts and hills at night).

#include "wallpapers/Fireworks/FireworksWallpaper.h"

extern "C" PRINCIPAL_CLASS_EXPORT const springboard::SBFProceduralWallpaperClass*
SBFProceduralWallpaperPrincipalClass() {
  return PrincipalClass::table<Murdelle>();
}
