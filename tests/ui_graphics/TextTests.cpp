// Fonts and plain text: names to families and weights, fonts registered from files, metrics in
// points, measuring with wrapping, and drawing that stays in its rectangle and agrees with the
// measure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "PixelHelpers.h"
#include "TestSupport.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"

using platform::Color;
using platform::Font;
using platform::ImageContext;
using platform::LineBreakMode;
using platform::Rect;
using platform::Size;
using platform::TextAlignment;

namespace {

// This installed font file is copied under another name to test registration by path.
constexpr const char* kDejaVuExtraLight = "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf";
constexpr const char* kSentence = "The quick brown fox jumps over the lazy dog";
constexpr double kUnlimited = std::numeric_limits<double>::max();

}  // namespace

TEST(FontNames, MapFamiliesAndPostScriptStyleNames) {
  struct Case {
    const char* name;
    // A nullptr family marks a name that must resolve to no font. The weight is then unused.
    const char* family;  // nullptr: unknown
    Font::Weight weight;
  };
  const Case cases[] = {
      {"DejaVu Sans", "DejaVu Sans", Font::Weight::Regular},
      {"DejaVuSans", "DejaVu Sans", Font::Weight::Regular},
      {"dejavu serif", "DejaVu Serif", Font::Weight::Regular},
      {"DejaVuSans-Bold", "DejaVu Sans", Font::Weight::Bold},
      {"DejaVuSans-ExtraLight", "DejaVu Sans", Font::Weight::UltraLight},
      {"DejaVuSans-Light", "DejaVu Sans", Font::Weight::Light},
      {"DejaVuSansMono-Medium", "DejaVu Sans Mono", Font::Weight::Medium},
      {"DejaVuSerif-Thin", "DejaVu Serif", Font::Weight::Thin},
      {"DejaVuSans-Oblique", "DejaVu Sans", Font::Weight::Regular},
      {"HelveticaNeue-Light", "Helvetica Neue Light", Font::Weight::Light},  // the library's own face
      {"HelveticaNeue-Bold", nullptr, {}},
      {"Helvetica-Bold", nullptr, {}},
      {"NoSuchFamily", nullptr, {}},
      {"-Bold", nullptr, {}},
      {"", nullptr, {}},
  };
  for (const Case& c : cases) {
    const auto font = Font::named(c.name, 15);
    if (c.family == nullptr) {
      EXPECT_FALSE(font) << c.name;
      continue;
    }
    ASSERT_TRUE(font) << c.name;
    EXPECT_EQ(font->familyName(), c.family) << c.name;
    // fontName returns the name exactly as requested, even lowercase "dejavu serif", while
    // familyName is normalised.
    EXPECT_EQ(font->fontName(), c.name);
    // A style suffix sets the weight: ExtraLight becomes UltraLight, Oblique stays Regular, and a
    // suffix alone ("-Bold") matches nothing.
    EXPECT_EQ(font->weight(), c.weight) << c.name;
    EXPECT_DOUBLE_EQ(font->pointSize(), 15);
  }
}

TEST(FontNames, SystemFontIsTheInstalledSansFace) {
  const Font regular = Font::systemFont(17);
  EXPECT_EQ(regular.familyName(), "DejaVu Sans");
  EXPECT_EQ(regular.weight(), Font::Weight::Regular);
  const Font bold = Font::boldSystemFont(17);
  EXPECT_EQ(bold.familyName(), "DejaVu Sans");
  EXPECT_EQ(bold.weight(), Font::Weight::Bold);
  // withSize changes only the point size and keeps the family.
  EXPECT_EQ(regular.withSize(9).pointSize(), 9);
  EXPECT_EQ(regular.withSize(9).familyName(), regular.familyName());
  const auto families = Font::familyNames();
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
}

// The phone's light face, which the library carries: "HelveticaNeue-Light" draws real glyphs, with
// thinner strokes than the regular system face (less ink for the same advance), and the system font
// keeps its regular face.
TEST(FontNames, ThePhonesLightFaceDrawsLighterThanTheRegularOne) {
  const auto light = Font::named("HelveticaNeue-Light", 26);
  ASSERT_TRUE(light);
  const Font regular = Font::systemFont(26);
  EXPECT_NE(light->familyName(), regular.familyName());
  EXPECT_EQ(regular.familyName(), "DejaVu Sans");
  // The family name without its "-Light" suffix must not resolve.
  EXPECT_FALSE(Font::named("Helvetica Neue", 26)) << "no regular face is made to look like the phone's";
  // Ink (alpha summed) for each point of the text's advance.
  const auto inkPerPoint = [](const Font& font) {
    constexpr const char* kText = "> click to be back";
    ImageContext context(Size{400, 40}, 2);
    context.context().drawText(kText, Rect(0, 0, 400, 40), font, Color::black());
    const auto image = context.image();
    double ink = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
      for (int x = 0; x < image->pixelWidth(); ++x) ink += pixels::alpha(image->pixel(x, y)) / 255.0;
    // Dividing the summed alpha by the measured width makes faces with different advances
    // comparable.
    return ink / font.sizeOfText(kText).width;
  };
  const double lightInk = inkPerPoint(*light), regularInk = inkPerPoint(regular);
  // The light face's ink must fall between 30% and 80% of the regular face's. Too little means no
  // glyphs were drawn; too much means it is not lighter.
  EXPECT_GT(lightInk, 0.3 * regularInk) << "the light face draws its glyphs";
  EXPECT_LT(lightInk, 0.8 * regularInk);
}

TEST(FontFiles, RegisteringAFileAddsItsFamilies) {
  testing_support::TemporaryDeviceRoot root;
  const std::string copy = root.path() + "/ClockFace.ttf";
  std::filesystem::copy_file(kDejaVuExtraLight, copy);
  // registerFile returns the family names the file adds, or an empty result on failure.
  const auto families = Font::registerFile(copy);
  ASSERT_TRUE(families);
  ASSERT_FALSE(families->empty());
  const auto all = Font::familyNames();
  for (const std::string& family : *families) {
    EXPECT_NE(std::find(all.begin(), all.end(), family), all.end()) << family;
    EXPECT_TRUE(Font::named(family, 12)) << family;
  }

  std::filesystem::remove(copy);
  // Registration is remembered by path. The file is gone, yet the same families come back.
  EXPECT_EQ(Font::registerFile(copy), families) << "registered once: the file is not read again";

  const std::string notAFont = root.path() + "/notes.ttf";
  testing_support::writeFile(notAFont, "no glyphs here");
  // A file that is not a font fails even though its extension is .ttf.
  EXPECT_FALSE(Font::registerFile(notAFont));
  EXPECT_FALSE(Font::registerFile(root.path() + "/missing.ttf"));
}

TEST(FontMetrics, AreInPointsAndScaleWithTheSize) {
  const Font font = Font::systemFont(20);
  EXPECT_GT(font.ascender(), 0);
  EXPECT_LT(font.descender(), 0);
  // One point is one unit whatever the screen's dots per inch: DejaVu's line is about 1.16 em.
  EXPECT_GT(font.lineHeight(), 20 * 1.05);
  EXPECT_LT(font.lineHeight(), 20 * 1.35);
  // The descender is negative, so ascender minus descender is the glyph span, and a line must hold
  // it.
  EXPECT_GE(font.lineHeight() + 1e-9, font.ascender() - font.descender());
  // Metrics scale linearly: doubling the size doubles the ascender within half a point.
  EXPECT_NEAR(font.withSize(40).ascender(), 2 * font.ascender(), 0.5);
}

TEST(TextMeasuring, WrapsWithinTheWidthAndStaysOneLineOtherwise) {
  const Font font = Font::systemFont(16);
  const Size oneLine = font.sizeOfText(kSentence);
  // Measured sizes are rounded up to whole points.
  EXPECT_EQ(oneLine.height, std::ceil(font.lineHeight()));
  EXPECT_GT(oneLine.width, 200);
  EXPECT_EQ(oneLine.width, std::ceil(oneLine.width));

  struct Case {
    const char* name;
    LineBreakMode mode;
    bool wraps;
  };
  const Case cases[] = {
      {"word wrap", LineBreakMode::WordWrap, true},  {"char wrap", LineBreakMode::CharWrap, true},
      {"clip", LineBreakMode::Clip, false},          {"truncate tail", LineBreakMode::TruncateTail, false},
      {"truncate head", LineBreakMode::TruncateHead, false},
      {"truncate middle", LineBreakMode::TruncateMiddle, false},
  };
  for (const Case& c : cases) {
    const Size narrow = font.sizeOfText(kSentence, {100, kUnlimited}, c.mode);
    EXPECT_LE(narrow.width, 100) << c.name;
    if (c.wraps) {
      // The wrapping modes need at least three lines at width 100. The minus 1 allows for
      // rounding.
      EXPECT_GE(narrow.height, 3 * oneLine.height - 1) << c.name;
    } else {
      // Clipping and truncating modes keep a single line whatever the width.
      EXPECT_EQ(narrow.height, oneLine.height) << c.name;
    }
  }

  // Only whole lines that fit the height count; the first always does.
  const double line = font.lineHeight();
  // A height of two lines plus 1 fits exactly two whole lines.
  EXPECT_EQ(font.sizeOfText(kSentence, {100, 2 * line + 1}).height, std::ceil(2 * line));
  // A height of 1 is less than one line, but the first line is still counted.
  EXPECT_EQ(font.sizeOfText(kSentence, {100, 1}).height, std::ceil(line));
  // A newline starts a new line even without a width limit.
  EXPECT_EQ(font.sizeOfText("one\ntwo").height, std::ceil(2 * line));
  EXPECT_EQ(font.sizeOfText(""), (Size{0, 0}));
  // Word wrapping keeps words whole where it can: "jumps" does not start mid-word.
  EXPECT_LT(font.sizeOfText("jumps over", {80, kUnlimited}).width, font.sizeOfText("jumps over").width);
}

// At scale 2, ink pixel bounds are halved to compare in points with the rectangle and the measure.
TEST(TextDrawing, InksOnlyItsRectangleAndAgreesWithTheMeasure) {
  const Font font = Font::systemFont(14);
  struct Case {
    const char* name;
    TextAlignment alignment;
    LineBreakMode mode;
    Rect rect;
  };
  const Case cases[] = {
      {"left, wrapped", TextAlignment::Left, LineBreakMode::WordWrap, Rect(20, 10, 120, 60)},
      {"centred", TextAlignment::Center, LineBreakMode::WordWrap, Rect(10, 10, 400, 30)},
      {"right", TextAlignment::Right, LineBreakMode::WordWrap, Rect(10, 10, 400, 30)},
      {"truncated", TextAlignment::Left, LineBreakMode::TruncateTail, Rect(30, 40, 90, 20)},
      {"clipped", TextAlignment::Left, LineBreakMode::Clip, Rect(30, 40, 90, 20)},
  };
  for (const Case& c : cases) {
    ImageContext context(Size{440, 100}, 2);
    context.context().drawText(kSentence, c.rect, font, Color::black(), c.alignment, c.mode);
    const auto ink = pixels::inkBounds(*context.image());
    ASSERT_TRUE(ink) << c.name;
    const Rect points(ink->x() / 2, ink->y() / 2, ink->width() / 2, ink->height() / 2);
    // Half a point of horizontal slack allows for anti-aliasing. Vertically the ink must stay
    // within the rectangle.
    EXPECT_GE(points.minX(), c.rect.minX() - 0.5) << c.name;
    EXPECT_GE(points.minY(), c.rect.minY()) << c.name;
    EXPECT_LE(points.maxX(), c.rect.maxX() + 0.5) << c.name;
    EXPECT_LE(points.maxY(), c.rect.maxY()) << c.name;
    const Size measured = font.sizeOfText(kSentence, c.rect.size, c.mode);
    // The drawn ink may exceed the measured size by at most one point in each direction.
    EXPECT_LE(points.width(), measured.width + 1) << c.name;
    EXPECT_LE(points.height(), measured.height + 1) << c.name;
    // The edge that alignment pins: the rectangle's left edge, its centre, or its right edge.
    const double expectedEdge = c.alignment == TextAlignment::Center ? c.rect.midX()
                                : c.alignment == TextAlignment::Right ? c.rect.maxX()
                                                                       : c.rect.minX();
    const double edge = c.alignment == TextAlignment::Center ? points.midX()
                        : c.alignment == TextAlignment::Right ? points.maxX()
                                                               : points.minX();
    EXPECT_NEAR(edge, expectedEdge, 3) << c.name;
  }
}

TEST(TextDrawing, UsesTheColourAndDrawsTheSameTwice) {
  ImageContext first(Size{200, 40}, 2), second(Size{200, 40}, 2);
  for (ImageContext* context : {&first, &second}) {
    context->context().drawText("Red text", Rect(0, 0, 200, 40), Font::boldSystemFont(24), Color::red());
  }
  const auto a = first.image(), b = second.image();
  int solid = 0;
  for (int y = 0; y < a->pixelHeight(); ++y) {
    for (int x = 0; x < a->pixelWidth(); ++x) {
      // Drawing the same text twice must give identical pixels. ASSERT stops at the first
      // mismatch.
      ASSERT_EQ(a->pixel(x, y), b->pixel(x, y));
      const auto p = a->pixel(x, y);
      if (pixels::alpha(p) == 255) {
        ++solid;
        // Any fully opaque pixel must be exactly the requested red.
        EXPECT_EQ(p, 0xFFFF0000u);
      }
    }
  }
  EXPECT_GT(solid, 100);
}

// The alert titles and mentions are Chinese: the system font falls back to an installed face that
// has the ideographs, so each draws a glyph of its own and none the empty box of a missing one.
TEST(ChineseText, IdeographsDrawTheirOwnGlyphs) {
  const Font font = Font::systemFont(20);
  auto draw = [&font](const char* text) {
    // Each ideograph is drawn on its own 24-point square of opaque white at scale 1, so images can
    // be compared pixel by pixel.
    ImageContext image({24, 24}, 1, true);
    image.context().fillRect({0, 0, 24, 24}, Color::white());
    image.context().drawText(text, {0, 0, 24, 24}, font, Color::black(), TextAlignment::Left, LineBreakMode::Clip);
    return image.image();
  };
  auto same = [](const platform::Image& a, const platform::Image& b) {
    for (int y = 0; y < a.pixelHeight(); ++y) {
      for (int x = 0; x < a.pixelWidth(); ++x) {
        if (a.pixel(x, y) != b.pixel(x, y)) return false;
      }
    }
    return true;
  };
  // The missing-glyph reference: whatever the font draws for a code point it lacks.
  const auto missing = draw("\xF4\x8F\xBF\xBD");  // U+10FFFD, a private-use code point no font draws
  std::vector<std::shared_ptr<platform::Image>> drawn;
  for (const char* ideograph : {"提", "醒", "话", "题", "链", "接", "壁", "纸"}) {
    SCOPED_TRACE(ideograph);
    const auto image = draw(ideograph);
    // inkBounds measures against opaque white, so any non-white pixel counts as drawn.
    ASSERT_TRUE(pixels::inkBounds(*image, 0xFFFFFFFF)) << "nothing drawn";
    EXPECT_FALSE(same(*image, *missing)) << "drawn as the missing-glyph box";
    // Each ideograph must differ from every earlier one, which rules out a shared fallback shape.
    for (const auto& other : drawn) EXPECT_FALSE(same(*image, *other));
    drawn.push_back(image);
  }
  // They take the space of full-width characters, as the measure says.
  EXPECT_NEAR(font.sizeOfText("提醒").width, 40, 2);
}
