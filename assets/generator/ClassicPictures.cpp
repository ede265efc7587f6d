// The Classic list and its replacement sets: a list picture per row ("i%d.jpg", 320 by 180 points
// at scale 2) showing the set's colours; per series N seven thumbnails "t<N><k>.jpg" (180 by 320
// pixels, plain JPEG) and seven backgrounds "b<N><k>.jpg" (640 by 1136 pixels, scrambled); and the
// particle images the row table names (plain PNG).

#include <set>
#include <string>

#include "assets/generator/ClassicSets.h"
#include "assets/generator/Families.h"
#include "assets/generator/SceneSupport.h"
#include "shared/tables/ClassicImageTables.h"

namespace assets {

namespace {

constexpr double kDesignWidth = 320;
constexpr int kParticlePixels = 128;

// Draws the set's first picture as the row's backdrop, then the title twice (a dark copy one unit
// down and right as a shadow under the white one), a caption, and one ringed swatch per picture of
// the set.
void listPicture(GraphicsContext& context, Size size, const classic::ClassicSet& set) {
  classic::bokehScene(context, size, set, 1);
  const auto titleFont = platform::Font::boldSystemFont(20);
  context.drawText(set.title, Rect(19, 15, size.width - 40, 26), titleFont, Color(0, 0, 0, 0.45));
  context.drawText(set.title, Rect(18, 14, size.width - 40, 26), titleFont, Color::white());
  context.drawText("7 wallpapers", Rect(18, 40, size.width - 40, 16), platform::Font::systemFont(11), Color(1, 1, 1, 0.8));
  for (int position = 1; position <= classic::kPicturesPerSet; ++position) {
    // Swatches run right to left, 21 units apart, from 24 units inside the right edge: with seven
    // pictures, position 7 sits at width - 24 and position 1 at width - 150.
    const Point c{size.width - 24 - (classic::kPicturesPerSet - position) * 21.0, size.height - 26};
    fillCircle(context, c, 8.5, Color(0, 0, 0, 0.3));
    fillCircle(context, c, 7.5, classic::swatchColor(set, position));
    strokeCircle(context, c, 7.5, Color::white(), 1.5);
  }
}

}  // namespace

void addClassicPictures(Registry& registry) {
  // One list picture per table row; the row's replacement set chooses which series' colours and
  // title it shows.
  for (std::size_t row = 0; row < ClassicImageTables::kRowCount; ++row) {
    const auto& set = classic::setOfSeries(ClassicImageTables::replacementSetForRow(row).series);
    registry.plainFile(ClassicImageTables::listPictureName(row), 640, 360,
                       designedAtWidth(kDesignWidth, [&set](GraphicsContext& context, Size size) { listPicture(context, size, set); }));
  }
  // A picture's thumbnail and background are drawn from one scene, so they match; series 3,
  // position 5 gives t35.jpg and b35.jpg.
  for (int series = 1; series <= classic::kSeriesCount; ++series) {
    const auto& set = classic::setOfSeries(series);
    for (int position = 1; position <= classic::kPicturesPerSet; ++position) {
      const std::string suffix = std::to_string(series) + std::to_string(position) + ".jpg";
      const Scene scene = [&set, position](GraphicsContext& context, Size size) {
        classic::bokehScene(context, size, set, position);
      };
      registry.plainFile("t" + suffix, 180, 320, designedAtWidth(kDesignWidth, scene));
      registry.plainFile("b" + suffix, 640, 1136, designedAtWidth(kDesignWidth, scene), true);
    }
  }
  // Particle names already written: a name that several rows share is drawn once, tinted by the
  // first such row's set.
  std::set<std::string> particles;
  for (std::size_t row = 0; row < ClassicImageTables::kRowCount; ++row) {
    const auto replacement = ClassicImageTables::replacementSetForRow(row);
    if (!particles.insert(replacement.particleImage).second) continue;  // rows 12 and 13 share one
    // The tint is the set's stored first colour, not a position's rotated lead colour.
    const Color tint = classic::setOfSeries(replacement.series).colors[0];
    registry.plainFile(replacement.particleImage, kParticlePixels, kParticlePixels,
                       [tint](GraphicsContext& context, Size size) { classic::particle(context, size, tint); });
  }
}

}  // namespace assets
