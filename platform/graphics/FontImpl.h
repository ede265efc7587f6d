#pragma once
// Private to the platform library: fonts and plain text on Qt's side. Include only from
// platform/*.cpp.
//
// Every layout is made against one reference device of 72 dots per inch, so that a font of n
// points is n units high in the coordinates of the painter (whose units are points). Measuring
// and drawing use the same layouts and therefore agree on every device.

#include <QFont>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <string_view>

#include "platform/graphics/Font.h"

namespace platform::detail {

// The Qt font of a font (cached per thread; the reference stays valid until the next call on
// this thread that makes a new entry).
QFont qtFont(const Font& font);
// The 72-dpi device every text layout is made for.
QPaintDevice* referenceDevice();
inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// A width Qt's fixed-point layout can hold; larger constraints are taken as this.
constexpr double kLargestLayoutWidth = 1e6;

// Plain text laid out for a box as the drawing of a string in a rectangle does: in the wrapping
// modes broken at the box width into the lines that fit its height (at least one); otherwise one
// line, shortened with an ellipsis in the truncating modes. Lines are placed from (0, 0) down and
// aligned within the box width. `used` receives the size the kept lines take.
struct PlainTextLayout {
  std::unique_ptr<QTextLayout> layout;
  int lineCount = 0;  // the lines to draw (the layout may hold one more that did not fit)
  QSizeF used{0, 0};
};
PlainTextLayout layOutPlainText(std::string_view text, const Font& font, Size box, TextAlignment alignment,
                                LineBreakMode mode);

}  // namespace platform::detail
