// The screens' own navigation bar: its background for iOS 7 and later ("listviewiconNaviBar5.png",
// 65 points with the status bar over its top 20) and for earlier systems ("listviewiconNaviBar4.png",
// 45 points), and the 50 by 45 point bar buttons.

#include "assets/generator/Families.h"
#include "assets/generator/Icons.h"
#include "assets/generator/Palette.h"

namespace assets {

namespace {

constexpr Size kButtonSize{50, 45};

void barBackground(GraphicsContext& context, Size size) {
  const Rect all({0, 0}, size);
  verticalGradient(context, all, {{0, Color::withWhite(0.99)}, {0.6, Color::withWhite(0.965)}, {1, Color::withWhite(0.93)}});
  context.fillRect(Rect(0, size.height - 2, size.width, 2), palette::kAccent.withAlpha(0.85));
  context.fillRect(Rect(0, size.height - 2.5, size.width, 0.5), Color::withWhite(1, 0.8));
}

using Glyph = void (*)(GraphicsContext&, Rect, Color);

void addButton(Registry& registry, const std::string& fileName, Glyph glyph, Color color) {
  registry.pngFile(fileName, kButtonSize, [glyph, color](GraphicsContext& context, Size size) {
    const double side = 24;
    glyph(context, Rect((size.width - side) / 2, (size.height - side) / 2, side, side), color);
  });
}

}  // namespace

void addNavigationBarPictures(Registry& registry) {
  registry.pngFile("listviewiconNaviBar5.png", {320, 65}, barBackground);
  registry.pngFile("listviewiconNaviBar4.png", {320, 45}, barBackground);
  addButton(registry, "navibarback.png", icons::backChevron, palette::kAccent);
  addButton(registry, "navibardone.png", icons::checkMark, palette::kAccent);
  addButton(registry, "navibarsettings.png", icons::gear, palette::kInk);
  addButton(registry, "navibarreset.png", icons::resetArrow, palette::kAccent);
}

}  // namespace assets
