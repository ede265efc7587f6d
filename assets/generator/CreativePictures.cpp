// The Creative list: one picture per wallpaper ("si0.jpg" to "si4.jpg", 320 by 180 points at
// scale 2) and the detail screens' thumbnails ("ss" + row + 1, position from 1, ".jpg"), 180 by 320
// pixels like the Classic thumbnails; as many thumbnails as the shared Creative table gives the row.

#include <string>

#include "assets/generator/CreativeScenes.h"
#include "assets/generator/Families.h"
#include "assets/generator/SceneSupport.h"
#include "shared/pictures/ListCaption.h"
#include "shared/tables/CreativeWallpapers.h"

namespace assets {

namespace {

using CreativeScene = void (*)(GraphicsContext&, Size, int variant);

struct CreativeRow {
  const char* title;
  CreativeScene scene;
};

void goldenFireworks(GraphicsContext& context, Size size, int variant) { creative::fireworks(context, size, 0, variant); }
void neonFireworks(GraphicsContext& context, Size size, int variant) { creative::fireworks(context, size, 1, variant); }

constexpr CreativeRow kRows[] = {
    {"Live Clock", creative::clock},
    {"Golden Fireworks", goldenFireworks},
    {"Neon Fireworks", neonFireworks},
    {"Fire Sign", creative::fireSign},
    {"QR Camera", creative::camera},
};
static_assert(std::size(kRows) == CreativeWallpapers::kRows.size(), "one picture row per Creative wallpaper");

constexpr double kDesignWidth = 320;

}  // namespace

void addCreativePictures(Registry& registry) {
  for (int row = 0; row < static_cast<int>(std::size(kRows)); ++row) {
    const CreativeRow& entry = kRows[row];
    registry.plainFile("si" + std::to_string(row) + ".jpg", 640, 360,
                       designedAtWidth(kDesignWidth, [entry](GraphicsContext& context, Size size) {
                         entry.scene(context, size, 0);
                         ListCaption::drawCaption(context, size, entry.title);
                       }));
    const auto thumbnails = static_cast<int>(CreativeWallpapers::kRows[static_cast<std::size_t>(row)].thumbnailCount);
    for (int position = 1; position <= thumbnails; ++position) {
      registry.plainFile("ss" + std::to_string(row + 1) + std::to_string(position) + ".jpg", 180, 320,
                         designedAtWidth(kDesignWidth, [entry, position](GraphicsContext& context, Size size) {
                           entry.scene(context, size, position - 1);
                         }));
    }
  }
}

}  // namespace assets
