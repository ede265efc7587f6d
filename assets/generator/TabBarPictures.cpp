// The tab bar: item backgrounds (selected and normal) and the three item icons, each as a
// selected/normal pair ("first" a wand for Creative, "second" a picture frame for Classic, "third"
// a gear for Settings).

#include "assets/generator/Families.h"
#include "assets/generator/Icons.h"
#include "assets/generator/Palette.h"

namespace assets {

namespace {

constexpr Size kItemSize{107, 49};  // a third of the 320-point bar, 49 points high
constexpr Size kIconSize{30, 30};

void itemBackground(GraphicsContext& context, Size size, bool selected) {
  const Rect all({0, 0}, size);
  if (selected) {
    verticalGradient(context, all, {{0, Color(0.25, 0.27, 0.31)}, {1, Color(0.14, 0.15, 0.18)}});
    softDisc(context, {size.width / 2, size.height}, size.width * 0.55, palette::kAccentBright.withAlpha(0.22));
    context.fillRect(Rect(0, 0, size.width, 3), palette::kAccentBright);
  } else {
    verticalGradient(context, all, {{0, Color(0.17, 0.18, 0.21)}, {1, Color(0.09, 0.10, 0.12)}});
    context.fillRect(Rect(0, 0, size.width, 0.5), Color::withWhite(0.34));
  }
}

using Glyph = void (*)(GraphicsContext&, Rect, Color);

void addIconPair(Registry& registry, const std::string& stem, Glyph glyph) {
  registry.named(stem + "_selected", kIconSize, [glyph](GraphicsContext& context, Size size) {
    glyph(context, Rect({0, 0}, size), palette::kAccentBright);
  });
  registry.named(stem + "_normal", kIconSize, [glyph](GraphicsContext& context, Size size) {
    glyph(context, Rect({0, 0}, size), palette::kMutedIcon);
  });
}

}  // namespace

void addTabBarPictures(Registry& registry) {
  registry.named("tabbar_selected_background", kItemSize,
                 [](GraphicsContext& context, Size size) { itemBackground(context, size, true); });
  registry.named("tabbar_normal_background", kItemSize,
                 [](GraphicsContext& context, Size size) { itemBackground(context, size, false); });
  addIconPair(registry, "first", icons::wand);
  addIconPair(registry, "second", icons::pictureFrame);
  addIconPair(registry, "third", icons::gear);
}

}  // namespace assets
