#pragma once
// Every family of pictures (and sounds) the generator makes, one source file each. A new family is
// a new file with an add... function, declared here and listed in kFamilies, or in
// kCatalogueFamilies when it shows the catalogue's pictures.

#include "assets/generator/CataloguePictures.h"
#include "assets/generator/Registry.h"
#include "assets/generator/Shapes.h"

namespace assets {

void addTabBarPictures(Registry& registry);         // tab item icons and backgrounds
void addNavigationBarPictures(Registry& registry);  // bar backgrounds and bar buttons
void addListCellPictures(Registry& registry);       // the picture cell's frame and the list spinners
void addClassicPictures(Registry& registry);        // Classic list pictures and replacement sets
void addSettingsPictures(Registry& registry);       // settings screen buttons
void addHalvenorPictures(Registry& registry);       // Halvenor.bundle: the spark, five city image sets
void addMurdellePictures(Registry& registry);       // Murdelle.bundle: the spark, five waterside image sets
void addBrenquilPictures(Registry& registry);       // Brenquil.bundle: fire, smoke, seven neon signs
void addClockPictures(Registry& registry);          // Tovarine.bundle and the clock preview: hands, cap, dials
void addOstrelidPictures(Registry& registry);       // Ostrelid.bundle's thumbnails; camera/: what the cameras see
void addChimeSound(Registry& registry);             // sounds/: the chime every wallpaper bundle carries
void addHomeScreenPictures(Registry& registry);     // the demo screen's mock home screen pages and dock
void addStockWallpaperPictures(Registry& registry);  // ProceduralWallpapers/: the device's stock bokeh wallpaper

inline constexpr Family kFamilies[] = {
    addTabBarPictures,   addNavigationBarPictures, addListCellPictures,       addClassicPictures, addSettingsPictures,
    addHalvenorPictures, addMurdellePictures,      addBrenquilPictures,       addClockPictures,   addOstrelidPictures,
    addChimeSound,       addHomeScreenPictures,    addStockWallpaperPictures,
};

// Families that show the catalogue's pictures, which the build draws from the wallpaper plug-ins
// once they are built (so after the families above): asset-generator --catalogue <folder> makes
// these, and only these, from the pictures in that folder.
using CatalogueFamily = void (*)(Registry& registry, const CataloguePictures& catalogue);

void addGuidePictures(Registry& registry, const CataloguePictures& catalogue);  // the guide's screenshots

inline constexpr CatalogueFamily kCatalogueFamilies[] = {addGuidePictures};

}  // namespace assets
