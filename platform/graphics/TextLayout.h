#pragma once
// Attributed text laid out in a frame, as the platform's text framesetter does: runs of fonts and
// colours over a UTF-8 string, a paragraph style, the size a text suggests for a width, and a
// laid-out frame with its lines, their baseline origins and the string index at a point.
//
// Locations and lengths count UTF-16 code units, as the platform's strings do; the helpers below
// convert between them and UTF-8 byte offsets.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class GraphicsContext;

// The UTF-16 length of a UTF-8 string, and conversions of offsets (an offset inside a character
// moves to its start; offsets past the end give the end).
std::size_t utf16Length(std::string_view utf8);
std::size_t utf16OffsetOfUtf8(std::string_view utf8, std::size_t byteOffset);
std::size_t utf8OffsetOfUtf16(std::string_view utf8, std::size_t utf16Offset);
// The part of a UTF-8 string given by a UTF-16 range (clamped to the string).
std::string utf16Substring(std::string_view utf8, std::size_t location, std::size_t length);

struct TextRun {
  std::size_t location = 0, length = 0;  // UTF-16 code units
  Font font;  // no default: every run names its font
  Color color = Color::black();
  std::optional<Color> background;
};

struct ParagraphStyle {
  TextAlignment alignment = TextAlignment::Natural;
  double minimumLineHeight = 0;  // 0: no minimum
  double maximumLineHeight = 0;  // 0: no maximum
  double lineSpacing = 0;        // added between lines
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
};

// Runs apply in order (a later run wins where runs overlap); text outside every run is set in the
// system font of 12 points, black, the platform's default attributes.
struct AttributedString {
  std::string text;
  std::vector<TextRun> runs;
  ParagraphStyle paragraph;

  // The whole text in one font and colour.
  static AttributedString uniform(std::string text, const Font& font, Color color, ParagraphStyle paragraph = {});
};

// A laid-out frame: the lines that fit its rectangle. Coordinates are the frame's own, with the
// origin at the top left of its rectangle and y growing downwards. A frame is immutable; copies
// share it. Use a frame on one thread at a time.
class TextFrame {
 public:
  struct Line {
    Point origin;  // the start of the baseline
    std::size_t location = 0, length = 0;
    double ascent = 0, descent = 0, width = 0;
    double top = 0, height = 0;  // the band of the frame the line occupies
  };

  TextFrame();
  ~TextFrame();
  TextFrame(const TextFrame&);
  TextFrame& operator=(const TextFrame&);

  // The rectangle the frame was made for (in the coordinates of whoever draws it).
  Rect rect() const;
  const std::vector<Line>& lines() const;
  // The string index nearest to a point, as a caret would go there; nullopt when the point lies in
  // no line's band.
  std::optional<std::size_t> stringIndexAtPoint(Point point) const;
  // The string index nearest to `x` on one line (the line's end when the line does not exist).
  std::size_t stringIndexForPosition(std::size_t lineIndex, double x) const;
  // The rectangles (one a line) that a range of the text covers.
  std::vector<Rect> rectsForRange(std::size_t location, std::size_t length) const;
  // Draws the lines (backgrounds first) at the frame's rectangle.
  void draw(GraphicsContext& context) const;

  struct State;
  explicit TextFrame(std::shared_ptr<const State> state);

 private:
  std::shared_ptr<const State> state_;
};

// The size the text needs within `constraints` (width for wrapping; only lines that fit the
// height count), rounded up to whole points.
Size suggestFrameSize(const AttributedString& string, Size constraints);
// The text laid out in a rectangle.
TextFrame makeFrame(const AttributedString& string, Rect rect);

}  // namespace platform
