// Attributed text over QTextLayout: one format range a run, lines placed by the paragraph style.

#include "platform/graphics/TextLayout.h"

#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "platform/graphics/FontImpl.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsContextImpl.h"

namespace platform {

namespace {

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
  // The lead byte's bit pattern gives the length: 110xxxxx means 2 bytes, 1110xxxx means 3,
  // 11110xxx means 4. A continuation or invalid byte counts alone.
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Walks the characters of a UTF-8 string: calls step(byteLength, utf16Units) until it answers false.
template <typename Step>
void walk(std::string_view utf8, Step step) {
  for (std::size_t i = 0; i < utf8.size();) {
    // A sequence cut short by the end of the string is capped at the bytes left. Only 4-byte
    // sequences take two UTF-16 units, a surrogate pair.
    const std::size_t bytes = std::min(sequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    if (!step(bytes, bytes == 4 ? std::size_t{2} : std::size_t{1})) return;
    i += bytes;
  }
}

QColor qColor(const Color& c) {
  // Each component is clamped into 0…1 first.
  return QColor::fromRgbF(static_cast<float>(std::clamp(c.r, 0.0, 1.0)), static_cast<float>(std::clamp(c.g, 0.0, 1.0)),
                          static_cast<float>(std::clamp(c.b, 0.0, 1.0)), static_cast<float>(std::clamp(c.a, 0.0, 1.0)));
}

Qt::Alignment qtAlignment(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Justified: return Qt::AlignJustify;
    // Natural is laid out as Left.
    case TextAlignment::Left:
    case TextAlignment::Natural: break;
  }
  return Qt::AlignLeft;
}

QTextOption::WrapMode qtWrapMode(LineBreakMode mode) {
  switch (mode) {
    case LineBreakMode::WordWrap: return QTextOption::WrapAtWordBoundaryOrAnywhere;
    case LineBreakMode::CharWrap: return QTextOption::WrapAnywhere;
    // Every other mode lays the text out without wrapping.
    default: return QTextOption::NoWrap;
  }
}

}  // namespace

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  // For example, "aé😀" is 1+2+4 bytes, which makes 1+1+2 = 4 units.
  walk(utf8, [&units](std::size_t, std::size_t u) {
    units += u;
    return true;
  });
  return units;
}

std::size_t utf16OffsetOfUtf8(std::string_view utf8, std::size_t byteOffset) {
  std::size_t bytes = 0, units = 0;
  walk(utf8, [&](std::size_t b, std::size_t u) {
    // The walk stops before any character that would pass byteOffset, so an offset inside a
    // character rounds down to its start: for "aé", byte offset 2 gives 1.
    if (bytes + b > byteOffset) return false;
    bytes += b;
    units += u;
    return true;
  });
  return units;
}

std::size_t utf8OffsetOfUtf16(std::string_view utf8, std::size_t utf16Offset) {
  std::size_t bytes = 0, units = 0;
  walk(utf8, [&](std::size_t b, std::size_t u) {
    // An offset inside a surrogate pair likewise rounds down: for "😀b", unit offset 1 gives byte
    // 0.
    if (units + u > utf16Offset) return false;
    bytes += b;
    units += u;
    return true;
  });
  return bytes;
}

std::string utf16Substring(std::string_view utf8, std::size_t location, std::size_t length) {
  const std::size_t begin = utf8OffsetOfUtf16(utf8, location);
  // An over-long range ends at the text's end; a location past the end gives begin == end, and so
  // an empty string.
  const std::size_t end = utf8OffsetOfUtf16(utf8, location + std::min(length, utf16Length(utf8)));
  return std::string(utf8.substr(begin, end > begin ? end - begin : 0));
}

AttributedString AttributedString::uniform(std::string text, const Font& font, Color color, ParagraphStyle paragraph) {
  const std::size_t length = utf16Length(text);
  // One run, measured in UTF-16 units, covers the whole text, with no background.
  return {std::move(text), {TextRun{0, length, font, color, std::nullopt}}, paragraph};
}

struct TextFrame::State {
  Rect rect;
  std::unique_ptr<QTextLayout> layout;
  std::vector<Line> lines;
  std::vector<TextRun> backgrounds;  // the runs with a background colour
  double width = 0;                  // the widest line
};

namespace {

// Lays the string out at a width, keeping the lines that fit `maxHeight`.
std::shared_ptr<TextFrame::State> layOut(const AttributedString& string, Rect rect) {
  auto state = std::make_shared<TextFrame::State>();
  state->rect = rect;
  QString text = detail::toQString(string.text);
  // Line feeds break lines; replacing them keeps every UTF-16 index.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  text.replace(QLatin1Char('\r'), QChar::LineSeparator);
  const auto textLength = static_cast<std::size_t>(text.size());

  // Text covered by no run keeps this 12-point system font.
  state->layout = std::make_unique<QTextLayout>(text, detail::qtFont(Font::systemFont(12)), detail::referenceDevice());
  QList<QTextLayout::FormatRange> formats;
  for (const TextRun& run : string.runs) {
    // Runs starting past the text, or empty, are dropped. One reaching past the end is shortened:
    // with a text length of 5, a run at 3 of length 10 keeps 2.
    if (run.location >= textLength || run.length == 0) continue;
    QTextCharFormat format;
    format.setFont(detail::qtFont(run.font));
    format.setForeground(qColor(run.color));
    const std::size_t length = std::min(run.length, textLength - run.location);
    formats.append({static_cast<int>(run.location), static_cast<int>(length), format});
    // Background runs are kept with their given length; rectsForRange later clips them to the
    // laid-out lines.
    if (run.background) state->backgrounds.push_back(run);
  }
  state->layout->setFormats(formats);
  QTextOption option;
  option.setWrapMode(qtWrapMode(string.paragraph.lineBreakMode));
  option.setAlignment(qtAlignment(string.paragraph.alignment));
  state->layout->setTextOption(option);
  state->layout->setCacheEnabled(true);
  // Empty text gets no lines, so suggestFrameSize returns a zero size for it.
  if (text.isEmpty()) return state;

  const ParagraphStyle& style = string.paragraph;
  const double width = std::clamp(rect.width(), 0.0, detail::kLargestLayoutWidth);
  double top = 0;
  state->layout->beginLayout();
  for (QTextLine line = state->layout->createLine(); line.isValid(); line = state->layout->createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width);
    const double natural = line.height();
    double height = natural;
    if (style.minimumLineHeight > 0) height = std::max(height, style.minimumLineHeight);
    if (style.maximumLineHeight > 0) height = std::min(height, style.maximumLineHeight);
    // Layout stops at the first line that doesn't fit, and later text gets no line. The 1e-6
    // tolerance lets a line ending exactly at the bottom fit despite rounding.
    if (top + height > rect.height() + 1e-6) break;
    // Extra height (or the lack of it) goes above the glyphs: the baseline keeps to the bottom.
    const double baseline = top + height - natural + line.ascent();
    line.setPosition(QPointF(0, baseline - line.ascent()));
    TextFrame::Line info;
    info.origin = {line.naturalTextRect().x(), baseline};
    info.location = static_cast<std::size_t>(line.textStart());
    info.length = static_cast<std::size_t>(line.textLength());
    info.ascent = line.ascent();
    info.descent = line.descent();
    info.width = line.naturalTextWidth();
    info.top = top;
    info.height = height;
    state->lines.push_back(info);
    state->width = std::max(state->width, info.width);
    top += height + style.lineSpacing;
  }
  state->layout->endLayout();
  return state;
}

}  // namespace

TextFrame::TextFrame() = default;
TextFrame::~TextFrame() = default;
TextFrame::TextFrame(const TextFrame&) = default;
TextFrame& TextFrame::operator=(const TextFrame&) = default;
TextFrame::TextFrame(std::shared_ptr<const State> state) : state_(std::move(state)) {}

Rect TextFrame::rect() const { return state_ ? state_->rect : Rect{}; }

const std::vector<TextFrame::Line>& TextFrame::lines() const {
  static const std::vector<Line> none;
  return state_ ? state_->lines : none;
}

std::optional<std::size_t> TextFrame::stringIndexAtPoint(Point point) const {
  if (!state_) return std::nullopt;
  for (std::size_t i = 0; i < state_->lines.size(); ++i) {
    const Line& line = state_->lines[i];
    // The point is in the layout's coordinates, with the frame's origin at 0,0. Points in
    // lineSpacing gaps, or below the last line, give nullopt.
    if (point.y >= line.top && point.y < line.top + line.height) return stringIndexForPosition(i, point.x);
  }
  return std::nullopt;
}

std::size_t TextFrame::stringIndexForPosition(std::size_t lineIndex, double x) const {
  if (!state_) return 0;
  // A line index past the end gives the text length in UTF-16 units; a negative cursor becomes 0.
  if (lineIndex >= state_->lines.size()) return static_cast<std::size_t>(state_->layout->text().size());
  const QTextLine line = state_->layout->lineAt(static_cast<int>(lineIndex));
  return static_cast<std::size_t>(std::max(line.xToCursor(x), 0));
}

std::vector<Rect> TextFrame::rectsForRange(std::size_t location, std::size_t length) const {
  std::vector<Rect> rects;
  if (!state_ || length == 0) return rects;
  const std::size_t end = location + length;
  for (std::size_t i = 0; i < state_->lines.size(); ++i) {
    const Line& info = state_->lines[i];
    // The range is clipped to each line, giving one rectangle per line touched. min and abs keep
    // the width positive when x1 lies left of x0.
    const std::size_t from = std::max(location, info.location), to = std::min(end, info.location + info.length);
    if (from >= to) continue;
    const QTextLine line = state_->layout->lineAt(static_cast<int>(i));
    const double x0 = line.cursorToX(static_cast<int>(from)), x1 = line.cursorToX(static_cast<int>(to));
    rects.push_back({std::min(x0, x1), info.top, std::abs(x1 - x0), info.height});
  }
  return rects;
}

void TextFrame::draw(GraphicsContext& context) const {
  if (!state_) return;
  const Rect& frame = state_->rect;
  for (const TextRun& run : state_->backgrounds) {
    for (const Rect& r : rectsForRange(run.location, run.length)) {
      // Backgrounds are painted first so the glyphs land on top; rectangles are moved from layout
      // coordinates to the frame's position.
      context.fillRect(r.offsetBy(frame.x(), frame.y()), *run.background);
    }
  }
  QPainter& painter = *context.impl().painter;
  painter.setPen(Qt::black);
  for (std::size_t i = 0; i < state_->lines.size(); ++i) {
    // Only laid-out lines are drawn, so text cut off by the height never shows.
    state_->layout->lineAt(static_cast<int>(i)).draw(&painter, QPointF(frame.x(), frame.y()));
  }
}

Size suggestFrameSize(const AttributedString& string, Size constraints) {
  const auto state = layOut(string, Rect({0, 0}, constraints));
  if (state->lines.empty()) return {};
  const TextFrame::Line& last = state->lines.back();
  // The width is the widest line, capped at the constraint, and the height is the last line's
  // bottom, both rounded up. The 1e-9 keeps float noise from adding a pixel, so 40.0000000001
  // gives 40, while 40.3 gives 41.
  return {std::ceil(std::min(state->width, constraints.width) - 1e-9), std::ceil(last.top + last.height - 1e-9)};
}

TextFrame makeFrame(const AttributedString& string, Rect rect) { return TextFrame(layOut(string, rect)); }

}  // namespace platform
