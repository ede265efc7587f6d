// Attributed text in frames: UTF-16 indexing, suggested sizes that hold every line, line
// placement by the paragraph style, string indices at points, run colours and backgrounds.

#include <gtest/gtest.h>

#include <limits>

#include "PixelHelpers.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"

using platform::AttributedString;
using platform::Color;
using platform::Font;
using platform::ImageContext;
using platform::ParagraphStyle;
using platform::Rect;
using platform::Size;
using platform::TextFrame;
using platform::TextRun;

namespace {

constexpr double kUnlimited = std::numeric_limits<double>::max();
const std::string kParagraph =
    "Tap a wallpaper to see it move, then @someone shares a #topic# with everybody who asks.";

// The style the question-and-answer paragraphs use.
ParagraphStyle paragraphStyle(double size, double spacing) {
  ParagraphStyle style;
  style.minimumLineHeight = size;
  style.maximumLineHeight = size + 10;
  style.lineSpacing = spacing;
  return style;
}

}  // namespace

// The literal is "a", a two-byte "é", a three-byte "€", a four-byte emoji and "z": 11 UTF-8 bytes,
// but 6 UTF-16 code units, because the emoji takes a surrogate pair.
TEST(Utf16Indexing, CountsCodeUnitsAsThePlatformDoes) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  EXPECT_EQ(platform::utf16Length(text), 6u);
  struct Case {
    std::size_t utf16, utf8;
  };
  // Each pair maps both ways. UTF-16 offsets 0, 1, 2, 3, 5 and 6 land on bytes 0, 1, 3, 6, 10 and
  // 11, since é adds 2 bytes, € adds 3 and the emoji adds 4 bytes for 2 units.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 3}, Case{3, 6}, Case{5, 10}, Case{6, 11}}) {
    EXPECT_EQ(platform::utf8OffsetOfUtf16(text, c.utf16), c.utf8) << c.utf16;
    EXPECT_EQ(platform::utf16OffsetOfUtf8(text, c.utf8), c.utf16) << c.utf8;
  }
  // Unit 4 is the emoji's second surrogate. It has no byte of its own, so it maps back to the byte
  // where the emoji starts (6).
  EXPECT_EQ(platform::utf8OffsetOfUtf16(text, 4), 6u);  // inside the surrogate pair: its start
  // Byte 2 is the second byte of é, so it rounds down to that character's unit (1).
  EXPECT_EQ(platform::utf16OffsetOfUtf8(text, 2), 1u);  // inside é
  // An offset past the end clamps to the byte length instead of failing.
  EXPECT_EQ(platform::utf8OffsetOfUtf16(text, 99), text.size());
  // The substring is taken by code units: units 3 to 5 are the whole emoji and "z".
  EXPECT_EQ(platform::utf16Substring(text, 3, 3), "\xF0\x9F\x98\x80z");
  // A length that runs past the end is cut at the end.
  EXPECT_EQ(platform::utf16Substring(text, 5, 10), "z");
  // A start past the end yields an empty string, not an error.
  EXPECT_EQ(platform::utf16Substring(text, 9, 1), "");
}

TEST(TextFrames, LinesCoverTheTextAndFollowTheParagraphStyle) {
  const Font font = Font::systemFont(16);
  const auto string = AttributedString::uniform(kParagraph, font, Color::black(), paragraphStyle(16, 10));
  // The width is capped at 200 and the height is left unbounded, so the suggested height is
  // whatever all the lines need.
  const Size size = platform::suggestFrameSize(string, {200, kUnlimited});
  EXPECT_LE(size.width, 200);
  const TextFrame frame = platform::makeFrame(string, Rect({0, 0}, size));
  const auto& lines = frame.lines();
  ASSERT_GE(lines.size(), 3u);

  std::size_t next = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    EXPECT_EQ(line.location, next) << i;
    next += line.length;
    // paragraphStyle(16, 10) sets the minimum line height to 16 and the maximum to 26, so every
    // line's height must fall in that band.
    EXPECT_GE(line.height, 16) << i;
    EXPECT_LE(line.height, 26) << i;
    // The baseline lies in the line's band with room for the descent below it.
    EXPECT_GT(line.origin.y, line.top + line.ascent / 2) << i;
    EXPECT_LE(line.origin.y + line.descent, line.top + line.height + 1e-9) << i;
    // Every line puts its baseline at the same depth below its own top as the first line does.
    EXPECT_NEAR(line.origin.y - line.top, lines[0].origin.y - lines[0].top, 1e-9) << i;
    EXPECT_LE(line.width, size.width) << i;
    if (i > 0) {
      // Lines are stacked with no overlap. Each top is the previous line's bottom plus the style's
      // lineSpacing of 10.
      EXPECT_NEAR(line.top, lines[i - 1].top + lines[i - 1].height + 10, 1e-9) << i;
    }
  }
  // The lines' locations and lengths tile the text with no gap, ending at its full UTF-16 length.
  EXPECT_EQ(next, platform::utf16Length(kParagraph));
  // The suggested height is the last line's bottom rounded up. No trailing line spacing is added.
  EXPECT_DOUBLE_EQ(size.height, std::ceil(lines.back().top + lines.back().height));

  // A frame lower than the text holds only the lines that fit.
  const TextFrame shorter = platform::makeFrame(string, Rect(0, 0, size.width, lines[1].top + lines[1].height));
  // The frame ends exactly at the second line's bottom, so the third line is dropped rather than
  // clipped.
  EXPECT_EQ(shorter.lines().size(), 2u);
  EXPECT_EQ(platform::suggestFrameSize(AttributedString{}, {200, 100}), (Size{0, 0}));
}

TEST(TextFrames, StringIndexAtPointAndRectsForRangeAgree) {
  const auto string = AttributedString::uniform(kParagraph, Font::systemFont(16), Color::black(), paragraphStyle(16, 5));
  const TextFrame frame = platform::makeFrame(string, Rect(10, 20, 200, 400));
  ASSERT_GE(frame.lines().size(), 2u);

  // kParagraph is ASCII, so this byte offset is also the UTF-16 index the frame works in.
  const std::size_t at = kParagraph.find("#topic#");
  const auto rects = frame.rectsForRange(at, 7);
  ASSERT_EQ(rects.size(), 1u);
  const Rect word = rects.front();
  EXPECT_GT(word.width(), 20);
  // A point 2 units inside the word's left edge resolves to the word's first character.
  const auto index = frame.stringIndexAtPoint({word.x() + 2, word.midY()});
  ASSERT_TRUE(index);
  EXPECT_EQ(*index, at);
  // The word's midpoint falls strictly inside "#topic#", past its first character and before its
  // end.
  const auto inside = frame.stringIndexAtPoint({word.midX(), word.midY()});
  ASSERT_TRUE(inside);
  EXPECT_GT(*inside, at);
  EXPECT_LT(*inside, at + 7);

  const auto& second = frame.lines()[1];
  // An x left of the frame's origin (10) still hits the line and gives its first index.
  EXPECT_EQ(frame.stringIndexAtPoint({0, second.top + 1}), second.location);
  EXPECT_EQ(frame.stringIndexForPosition(1, -50), second.location);
  EXPECT_FALSE(frame.stringIndexAtPoint({5, -1}));
  // This point is 2 units below the first line, inside the 5-unit spacing gap, and that gap
  // belongs to no line.
  EXPECT_FALSE(frame.stringIndexAtPoint({5, frame.lines().front().top + frame.lines().front().height + 2}));  // spacing
  // This point is far below the last line of the short paragraph, so no index is found.
  EXPECT_FALSE(frame.stringIndexAtPoint({5, 399}));
  EXPECT_TRUE(TextFrame().lines().empty());
}

TEST(TextFrames, AlignmentPlacesLineOrigins) {
  const Font font = Font::systemFont(16);
  for (auto [alignment, expected] : {std::pair{platform::TextAlignment::Left, 0.0},
                                     std::pair{platform::TextAlignment::Center, 0.5},
                                     std::pair{platform::TextAlignment::Right, 1.0}}) {
    ParagraphStyle style;
    style.alignment = alignment;
    const TextFrame frame = platform::makeFrame(AttributedString::uniform("short", font, Color::black(), style),
                                                Rect(0, 0, 300, 50));
    ASSERT_EQ(frame.lines().size(), 1u);
    const auto& line = frame.lines().front();
    // The origin sits at a fraction of the free width (300 minus the line width): 0 for left, half
    // for centre, all of it for right. For example, a 40-wide line centres at 130.
    EXPECT_NEAR(line.origin.x, (300 - line.width) * expected, 0.5);
  }
}

TEST(TextFrames, RunsColourTheirTextAndBackgrounds) {
  const Font font = Font::boldSystemFont(20);
  AttributedString string = AttributedString::uniform("blue red", font, Color::blue());
  // This run covers indices 5 to 7, the word "red" after "blue ". It gives that word red glyphs
  // over a yellow background.
  string.runs.push_back(TextRun{5, 3, font, Color::red(), Color::yellow()});
  ImageContext context(Size{200, 40}, 1);
  const TextFrame frame = platform::makeFrame(string, Rect(0, 0, 200, 40));
  frame.draw(context.context());
  const auto image = context.image();

  const Rect red = frame.rectsForRange(5, 3).front();
  int reds = 0, blues = 0, yellows = 0;
  for (int y = 0; y < image->pixelHeight(); ++y) {
    for (int x = 0; x < image->pixelWidth(); ++x) {
      const auto p = image->pixel(x, y);
      const bool inRed = red.contains({x + 0.5, y + 0.5});
      // Only exactly opaque pure blue, red or yellow pixels are judged. Anti-aliased edge pixels
      // are skipped.
      if (p != 0xFFFF0000u && p != 0xFF0000FFu && p != 0xFFFFFF00u) continue;
      reds += p == 0xFFFF0000u, blues += p == 0xFF0000FFu, yellows += p == 0xFFFFFF00u;
      // Blue must lie outside the rect of "red", and red or yellow must lie inside it.
      EXPECT_EQ(inRed, p != 0xFF0000FFu) << x << "," << y << " " << std::hex << p;
    }
  }
  EXPECT_GT(reds, 20);
  EXPECT_GT(blues, 20);
  // The yellow background fills the whole run box, so it should outnumber the glyph pixels.
  EXPECT_GT(yellows, 50);
}
