// The settings screen's row buttons, 290 by 55 points, with their titles laid over them by the
// screen from 23 points in: "fivestarBackground.png" (rate the application: five stars) and
// "shareBackground.png" (feedback mail: an envelope).

#include "assets/generator/Families.h"
#include "assets/generator/Icons.h"
#include "assets/generator/Palette.h"

namespace assets {

namespace {

constexpr Size kRowSize{290, 55};

void rowButton(GraphicsContext& context, Size size) {
  const Rect card = Rect({0, 0}, size).insetBy(1, 1);
  context.fillRoundedRect(card.offsetBy(0, 1), 10, Color(0, 0, 0, 0.08));
  fillContours(context, {roundedRectContour(card, 10)},
               verticalShading(card.minY(), card.maxY(), {{0, Color::withWhite(1)}, {1, Color(0.93, 0.94, 0.96)}}));
  context.strokeRoundedRect(card, 10, Color::withWhite(0.80), 1);
  context.fillRoundedRect(Rect(9, 14, 4, size.height - 28), 2, palette::kAccent);
  icons::forwardChevron(context, Rect(size.width - 26, (size.height - 14) / 2, 14, 14), Color::withWhite(0.70));
}

}  // namespace

void addSettingsPictures(Registry& registry) {
  registry.pngFile("fivestarBackground.png", kRowSize, [](GraphicsContext& context, Size size) {
    rowButton(context, size);
    for (int i = 0; i < 5; ++i) {
      icons::star(context, Rect(162 + i * 19, (size.height - 17) / 2, 17, 17), palette::kGold);
    }
  });
  registry.pngFile("shareBackground.png", kRowSize, [](GraphicsContext& context, Size size) {
    rowButton(context, size);
    icons::envelope(context, Rect(222, (size.height - 28) / 2, 28, 28), palette::kAccent);
  });
}

}  // namespace assets
