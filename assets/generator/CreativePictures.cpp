// The Creative list: one picture per wallpaper ("si0.jpg" to "si4.jpg", 320 by 180 points at
// scale 2) and the detail screens' thumbnails ("ss" + row + 1, position from 1, ".jpg"), 180 by 320
// pixels like the Classic thumbnails.

#include <string>

#include "assets/generator/CreativeScenes.h"
#include "assets/generator/Families.h"
#include "assets/generator/SceneSupport.h"

namespace assets {

namespace {

using CreativeScene = void (*)(GraphicsContext&, Size, int variant);

struct CreativeRow {
  const char* title;
  CreativeScene scene;
  int thumbnails;
};

void goldenFireworks(GraphicsContext& context, Size size, int variant) { creative::fireworks(context, size, 0, variant); }
void neonFireworks(GraphicsContext& context, Size size, int variant) { creative::fireworks(context, size, 1, variant); }

constexpr CreativeRow kRows[] = {
    {"Live Clock", creative::clock, 3},
    {"Golden Fireworks", goldenFireworks, 5},
    {"Neon Fireworks", neonFireworks, 5},
    {"Fire Sign", creative::fireSign, 7},
    {"QR Camera", creative::camera, 4},
};

constexpr double kDesignWidth = 320;

}  // namespace

void addCreativePictures(Registry& registry) {
  for (int row = 0; row < static_cast<int>(std::size(kRows)); ++row) {
    const CreativeRow& entry = kRows[row];
    registry.plainFile("si" + std::to_string(row) + ".jpg", 640, 360,
                       designedAtWidth(kDesignWidth, [entry](GraphicsContext& context, Size size) {
                         entry.scene(context, size, 0);
                         caption(context, size, entry.title);
                       }));
    for (int position = 1; position <= entry.thumbnails; ++position) {
      registry.plainFile("ss" + std::to_string(row + 1) + std::to_string(position) + ".jpg", 180, 320,
                         designedAtWidth(kDesignWidth, [entry, position](GraphicsContext& context, Size size) {
                           entry.scene(context, size, position - 1);
                         }));
    }
  }
}

}  // namespace assets
