// The Ostrelid plug-in's entry point (the camera and its codes).

#include "wallpapers/Common/PrincipalClass.h"
#include "wallpapers/Ostrelid/Ostrelid.h"

extern "C" PRINCIPAL_CLASS_EXPORT const springboard::SBFProceduralWallpaperClass*
SBFProceduralWallpaperPrincipalClass() {
  return PrincipalClass::table<Ostrelid>();
}
