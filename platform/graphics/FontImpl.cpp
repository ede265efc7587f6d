// Fonts and plain text on Qt's side: Qt fonts of our font values, the 72-dpi reference device and
// the plain-text layout that measuring and drawing share.

#include "platform/graphics/FontImpl.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <QTextOption>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/graphics/GuiApplication.h"

namespace platform::detail {

namespace {

// The faces that draw Chinese, Japanese and Korean characters, in order of preference; the first
// installed one stands behind every font, so that no ideograph shows as an empty box.
constexpr const char* kIdeographFamilies[] = {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "WenQuanYi Zen Hei",
                                              "Droid Sans Fallback"};

// The first installed family in preference order is looked up once, when this function is first
// called. The result is an empty QString when none is installed, and then makeQtFont adds no
// fallback.
const QString& ideographFallback() {
  static const QString family = [] {
    for (const char* name : kIdeographFamilies) {
      if (QFontDatabase::hasFamily(QString::fromLatin1(name))) return QString::fromLatin1(name);
    }
    return QString();
  }();
  return family;
}

QFont::Weight qtWeight(Font::Weight weight) {
  switch (weight) {
    // The order of weights is kept but shifted one step, since UltraLight takes Qt's lightest
    // weight: UltraLight maps to Thin and Thin maps to ExtraLight.
    case Font::Weight::UltraLight: return QFont::Thin;
    case Font::Weight::Thin: return QFont::ExtraLight;
    case Font::Weight::Light: return QFont::Light;
    case Font::Weight::Regular: return QFont::Normal;
    case Font::Weight::Medium: return QFont::Medium;
    case Font::Weight::Bold: return QFont::Bold;
  }
  // Reached only for a value outside the enumerators.
  return QFont::Normal;
}

QFont makeQtFont(const Font& font) {
  QFont result(toQString(font.familyName()));
  if (const QString& fallback = ideographFallback(); !fallback.isEmpty()) {
    // The font's own family comes first, so the ideograph face serves only characters the family
    // lacks.
    result.setFamilies({toQString(font.familyName()), fallback});
  }
  // Qt refuses point sizes of zero or less, so those become 12 points.
  result.setPointSizeF(font.pointSize() > 0 ? font.pointSize() : 12);
  result.setWeight(qtWeight(font.weight()));
  // Unhinted outlines keep advances independent of the device scale, as on the phone.
  result.setHintingPreference(QFont::PreferNoHinting);
  result.setStyleStrategy(QFont::PreferAntialias);
  return result;
}

bool wraps(LineBreakMode mode) { return mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap; }

}  // namespace

QFont qtFont(const Font& font) {
  // A handful of fonts serve a whole screen: a short list searched linearly beats hashing names.
  constexpr std::size_t kCapacity = 32;
  // One list per thread needs no lock. It is evicted in insertion order, because a hit does not
  // move its entry: the 33rd distinct font erases the first inserted one.
  thread_local std::vector<std::pair<Font, QFont>> cache;
  for (const auto& [key, value] : cache) {
    if (key == font) return value;
  }
  gui::ensureApplication();
  if (cache.size() == kCapacity) cache.erase(cache.begin());
  cache.emplace_back(font, makeQtFont(font));
  return cache.back().second;
}

QPaintDevice* referenceDevice() {
  thread_local QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    // 2835 dots per metre times 0.0254 is about 72 dots per inch, so one point lays out as one
    // device pixel.
    image.setDotsPerMeterX(2835);  // 72 dots per inch
    image.setDotsPerMeterY(2835);
    return image;
  }();
  return &device;
}

PlainTextLayout layOutPlainText(std::string_view text, const Font& font, Size box, TextAlignment alignment,
                                LineBreakMode mode) {
  PlainTextLayout result;
  const QFont qfont = qtFont(font);
  // Clamping keeps negative widths, and sizeOfText's default of the largest double, within what
  // the layout can take.
  const double width = std::clamp(box.width, 0.0, kLargestLayoutWidth);
  const bool wrapping = wraps(mode);

  QString string = toQString(text);
  QTextOption option;
  if (wrapping) {
    // "\r\n" is replaced first, so the pair becomes one line separator rather than two. Line
    // separators force breaks inside the single paragraph.
    string.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    string.replace(QLatin1Char('\n'), QChar::LineSeparator);
    option.setWrapMode(mode == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(alignment == TextAlignment::Justified ? Qt::AlignJustify : Qt::AlignLeft);
  } else {
    // Non-wrapping modes draw one line, so line ends become spaces.
    string.replace(QLatin1Char('\n'), QLatin1Char(' '));
    string.replace(QLatin1Char('\r'), QLatin1Char(' '));
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft);
    const Qt::TextElideMode elide = mode == LineBreakMode::TruncateHead     ? Qt::ElideLeft
                                    : mode == LineBreakMode::TruncateMiddle ? Qt::ElideMiddle
                                    : mode == LineBreakMode::TruncateTail   ? Qt::ElideRight
                                                                            : Qt::ElideNone;
    // Elision shortens the string itself to the width before layout. Clip keeps the whole text and
    // relies on the box to cut it.
    if (elide != Qt::ElideNone) string = QFontMetricsF(qfont, referenceDevice()).elidedText(string, elide, width);
  }

  result.layout = std::make_unique<QTextLayout>(string, qfont, referenceDevice());
  result.layout->setTextOption(option);
  result.layout->setCacheEnabled(true);
  // Empty text returns before any line is made, with lineCount and used left as initialised.
  if (string.isEmpty()) return result;

  double y = 0, usedWidth = 0;
  result.layout->beginLayout();
  for (QTextLine line = result.layout->createLine(); line.isValid(); line = result.layout->createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(wrapping ? width : kLargestLayoutWidth);
    const double height = line.height();
    // The first line is always kept, even when taller than the box. For example, with 20-point
    // lines in a 45-point box, lines at y 0 and 20 are kept, the third would end at 60, and used
    // height is 40.
    if (result.lineCount > 0 && y + height > box.height + 1e-6) break;
    const double natural = line.naturalTextWidth();
    double x = 0;
    // For example, a natural width of 60 in a width of 100 is centred at x 20.
    if (alignment == TextAlignment::Center) x = (width - natural) / 2;
    if (alignment == TextAlignment::Right) x = width - natural;
    // Text wider than the box would get a negative offset, so it is held at 0. An unbounded box
    // always starts at 0, because its width is the huge layout width.
    line.setPosition(QPointF(box.width < kLargestLayoutWidth ? std::max(x, 0.0) : 0.0, y));
    y += height;
    // The used width never exceeds the box width, even when the natural width of a line does.
    usedWidth = std::max(usedWidth, std::min(natural, width));
    ++result.lineCount;
    // Only wrapping modes make more than one line.
    if (!wrapping) break;
  }
  result.layout->endLayout();
  result.used = QSizeF(usedWidth, y);
  return result;
}

}  // namespace platform::detail
