// The list pictures' caption.

#include "shared/pictures/ListCaption.h"

#include "platform/graphics/Font.h"

namespace ListCaption {

void drawCaption(platform::GraphicsContext& context, platform::Size size, std::string_view title) {
  using platform::Color;
  using platform::Rect;
  // The band is the bottom 46 points, so for a picture 100 points high it spans y 54 to 100.
  const double band = 46;
  const Rect shade(0, size.height - band, size.width, band);
  // The vertical gradient runs from clear at the band's top to 60% black at its bottom edge, so
  // the title sits on the darkest part.
  context.fillLinearGradient(shade, {shade.midX(), shade.minY()}, {shade.midX(), shade.maxY()},
                             {{0, Color(0, 0, 0, 0)}, {1, Color(0, 0, 0, 0.6)}});
  const auto font = platform::Font::boldSystemFont(16);
  context.drawText(title, Rect(21, size.height - 34 + 1, size.width - 42, 22), font, Color(0, 0, 0, 0.5));
  context.drawText(title, Rect(20, size.height - 34, size.width - 40, 22), font, Color::white());
}

}  // namespace ListCaption
