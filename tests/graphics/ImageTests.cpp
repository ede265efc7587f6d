// Images: decoding and encoding, file scale, cropping by drawing, grey conversion.
// No QGuiApplication exists in this binary: decoding must work without one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "TestSupport.h"
#include "platform/graphics/Image.h"

using platform::Image;
using platform::Rect;
using platform::Size;

namespace {

// Colours are packed with alpha in the top byte, then red, green and blue, so kHalfRed is red at
// alpha 0x80 and kClear has every channel zero.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                        kBlack = 0xFF000000, kClear = 0x00000000, kHalfRed = 0x80FF0000;

// Shift 0 gives blue, 8 green, 16 red and 24 alpha, matching the packing of the constants.
int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// True when every channel differs by at most `tolerance`.
bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  // Alpha is compared too, so a lost or changed transparency fails as a colour change does.
  for (int shift : {0, 8, 16, 24}) {
    if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
  }
  return true;
}

// A 4x4 picture whose pixels are all different: x in red, y in green.
std::shared_ptr<Image> gradient4x4(double scale = 1) {
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t y = 0; y < 4; ++y) {
    // Red is x*60 and green y*60 (0, 60, 120 or 180), with blue fixed at 0x20 and full alpha, so a
    // crop that is off by one pixel shows.
    for (std::uint32_t x = 0; x < 4; ++x) pixels.push_back(0xFF000000 | (x * 60) << 16 | (y * 60) << 8 | 0x20);
  }
  return Image::fromArgb(4, 4, pixels, scale);
}

}  // namespace

TEST(ImageMaking, FromArgbKeepsPixelsAndSizes) {
  const std::vector<std::uint32_t> pixels = {kRed, kGreen, kBlue, kClear, kHalfRed, kWhite};
  // 3 x 2 pixels at scale 2 give a size of 1.5 x 1, the pixel counts divided by the scale.
  const auto image = Image::fromArgb(3, 2, pixels, 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 3);
  EXPECT_EQ(image->pixelHeight(), 2);
  EXPECT_EQ(image->size(), (Size{1.5, 1}));
  // Pixels are taken row by row, so index i sits at x = i % 3, y = i / 3.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image->pixel(i % 3, i / 3), pixels[static_cast<std::size_t>(i)]) << i;
  // Reads outside the picture on either side return 0 rather than failing.
  EXPECT_EQ(image->pixel(3, 0), 0u);
  EXPECT_EQ(image->pixel(-1, 0), 0u);
  EXPECT_FALSE(image->isGreyscale());

  // A 3 x 3 picture needs 9 pixels and only 6 are given, so nothing is made.
  EXPECT_FALSE(Image::fromArgb(3, 3, pixels));  // too few pixels
}

TEST(ImageMaking, BlankIsTransparent) {
  const auto image = Image::blank(5, 7, 3);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 5);
  EXPECT_EQ(image->pixelHeight(), 7);
  EXPECT_DOUBLE_EQ(image->scale(), 3);
  // The far corner (4, 6) is clear as well.
  EXPECT_EQ(image->pixel(4, 6), kClear);
}

TEST(ImageCoding, PngRoundTripPreservesPixels) {
  const std::vector<std::uint32_t> pixels = {kRed, kGreen, kBlue, kClear, kHalfRed, kWhite};
  const auto image = Image::fromArgb(3, 2, pixels);
  const auto png = image->pngData();
  ASSERT_TRUE(png);
  ASSERT_GT(png->size(), 8u);
  // Byte 1 of the PNG signature is 'P', so the data is a PNG stream.
  EXPECT_EQ((*png)[1], 'P');
  // The scale is given to fromData, since it is not read from the bytes here.
  const auto decoded = Image::fromData(*png, 2);
  ASSERT_TRUE(decoded);
  EXPECT_DOUBLE_EQ(decoded->scale(), 2);
  ASSERT_EQ(decoded->pixelWidth(), 3);
  ASSERT_EQ(decoded->pixelHeight(), 2);
  // Exact equality, including kClear and kHalfRed, means the round trip keeps alpha and colour
  // unchanged.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(decoded->pixel(i % 3, i / 3), pixels[static_cast<std::size_t>(i)]) << i;
}

TEST(ImageCoding, JpegMadeHereDecodes) {
  const std::vector<std::uint32_t> pixels(16 * 16, 0xFF3080C0);
  const auto jpeg = Image::fromArgb(16, 16, pixels)->jpegData(0.9);
  ASSERT_TRUE(jpeg);
  ASSERT_GT(jpeg->size(), 2u);
  EXPECT_EQ((*jpeg)[0], 0xFF);
  // A JPEG stream begins with the start-of-image marker FF D8.
  EXPECT_EQ((*jpeg)[1], 0xD8);
  const auto decoded = Image::fromData(*jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 16);
  EXPECT_EQ(decoded->pixelHeight(), 16);
  // JPEG is lossy, so the centre pixel may differ by up to 6 per channel; the flat colour keeps
  // the error small.
  EXPECT_TRUE(near(decoded->pixel(8, 8), 0xFF3080C0, 6)) << std::hex << decoded->pixel(8, 8);
}

TEST(ImageCoding, APictureFromAFormatWithoutTransparencyIsKnownOpaque) {
  const std::vector<std::uint32_t> pixels(16 * 16, 0xFF3080C0);
  const auto made = Image::fromArgb(16, 16, pixels);
  EXPECT_FALSE(made->isOpaque());  // ARGB: it may have transparent pixels
  const auto jpeg = Image::fromData(*made->jpegData(0.9));
  ASSERT_TRUE(jpeg);
  // Decoded from JPEG, the picture is known to be opaque without any pixel being checked.
  EXPECT_TRUE(jpeg->isOpaque());
  std::vector<std::uint32_t> holed = pixels;
  holed[5] = 0x00000000;
  const auto png = Image::fromData(*Image::fromArgb(16, 16, holed)->pngData());
  ASSERT_TRUE(png);
  // One transparent pixel at index 5 is enough for a PNG to be reported as not opaque.
  EXPECT_FALSE(png->isOpaque());
  EXPECT_TRUE(jpeg->withResourceName("camera")->isOpaque());  // the same picture under another name
}

TEST(ImageCoding, RejectsBytesThatAreNoImage) {
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e', 0, 1, 2, 3};
  EXPECT_FALSE(Image::fromData(garbage));
  EXPECT_FALSE(Image::fromData(std::vector<std::uint8_t>{}));
  // A valid PNG is cut short, so the check covers a stream that begins correctly but cannot be
  // decoded.
  auto png = *gradient4x4()->pngData();
  png.resize(16);  // signature and part of the header only
  EXPECT_FALSE(Image::fromData(png));
}

class ImageFiles : public testing::Test {
 protected:
  // Each test gets a temporary root of its own, and names are joined under it.
  std::string path(const std::string& name) const { return root.path() + "/" + name; }
  testing_support::TemporaryDeviceRoot root;
};

TEST_F(ImageFiles, ScaleComesFromTheFileName) {
  const struct {
    const char* name;
    double scale;
  } cases[] = {{"plain.png", 1}, {"bg@2x.png", 2}, {"bg@3x.png", 3}, {"bg@2x.big.png", 1}, {"at@2x", 2}};
  const auto image = Image::fromArgb(6, 4, std::vector<std::uint32_t>(24, kBlue));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(image->writePng(path(c.name)));
    const auto read = Image::fromFile(path(c.name));
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(read->scale(), c.scale);
    EXPECT_EQ(read->pixelWidth(), 6);
    // The size is the pixel count divided by the scale, so 6 x 4 at @3x is 2 x 1.33.
    EXPECT_EQ(read->size(), (Size{6 / c.scale, 4 / c.scale}));
    EXPECT_EQ(read->pixel(5, 3), kBlue);
  }
}

TEST_F(ImageFiles, MissingOrUnreadableFilesGiveNothing) {
  // A missing file gives nothing even when its name carries a scale.
  EXPECT_FALSE(Image::fromFile(path("absent@2x.png")));
  testing_support::writeFile(path("text.png"), "plain text");
  EXPECT_FALSE(Image::fromFile(path("text.png")));
  // Writing into folders that do not exist reports failure.
  EXPECT_FALSE(gradient4x4()->writePng(path("no/such/folder/x.png")));
}

TEST(ImageDrawing, DrawnIntoCropsAtTheDrawRect) {
  const auto source = gradient4x4();
  // Drawing the 4x4 picture at (-1, -2) into a 2x2 result keeps source pixels x 1...2, y 2...3.
  const auto cropped = source->drawnInto(Size{2, 2}, Rect{-1, -2, 4, 4}, 0, 2);
  ASSERT_TRUE(cropped);
  // The result is 2 x 2 pixels at scale 2, so here the size argument counts pixels and is not
  // multiplied by the scale.
  EXPECT_EQ(cropped->pixelWidth(), 2);
  EXPECT_EQ(cropped->pixelHeight(), 2);
  EXPECT_DOUBLE_EQ(cropped->scale(), 2);
  for (int y = 0; y < 2; ++y) {
    // The rect's origin (-1, -2) shifts the source, so result pixel (x, y) is source pixel (x + 1,
    // y + 2).
    for (int x = 0; x < 2; ++x) EXPECT_EQ(cropped->pixel(x, y), source->pixel(x + 1, y + 2)) << x << "," << y;
  }
}

TEST(ImageDrawing, DrawnIntoScalesAndLeavesTheRestTransparent) {
  const auto source = Image::fromArgb(1, 1, std::vector<std::uint32_t>{kGreen});
  // The default angle and scale are used, and the 1 x 1 source is stretched over the 2 x 2 rect at
  // the origin.
  const auto drawn = source->drawnInto(Size{4, 4}, Rect{0, 0, 2, 2});
  EXPECT_EQ(drawn->pixel(0, 0), kGreen);
  EXPECT_EQ(drawn->pixel(1, 1), kGreen);
  // Pixels outside the draw rect stay clear rather than taking the source colour.
  EXPECT_EQ(drawn->pixel(2, 2), kClear);
  EXPECT_EQ(drawn->pixel(3, 0), kClear);
}

TEST(ImageDrawing, RotationTurnsAboutTheOrigin) {
  // A quarter turn maps (x, y) to (-y, x): a 2x1 row drawn at (0, -1) becomes a 1x2 column at (0, 0).
  const auto row = Image::fromArgb(2, 1, std::vector<std::uint32_t>{kRed, kBlue});
  // The angle is in radians: pi / 2 is a quarter turn.
  const auto turned = row->drawnInto(Size{1, 2}, Rect{0, -1, 2, 1}, std::numbers::pi / 2);
  // A tolerance of 2 allows for sampling after the turn.
  EXPECT_TRUE(near(turned->pixel(0, 0), kRed, 2)) << std::hex << turned->pixel(0, 0);
  EXPECT_TRUE(near(turned->pixel(0, 1), kBlue, 2)) << std::hex << turned->pixel(0, 1);
}

TEST(ImageGrey, GreyscaleDropsColourAndAlpha) {
  const std::vector<std::uint32_t> pixels = {kWhite, kBlack, kRed, kGreen, kBlue};
  const auto grey = Image::fromArgb(5, 1, pixels, 2)->greyscale();
  ASSERT_TRUE(grey);
  EXPECT_TRUE(grey->isGreyscale());
  // The scale of the source is kept by the greyscale copy.
  EXPECT_DOUBLE_EQ(grey->scale(), 2);
  std::vector<int> levels;
  for (int x = 0; x < 5; ++x) {
    const auto value = grey->pixel(x, 0);
    // Each grey pixel has full alpha and equal red, green and blue.
    EXPECT_EQ(channel(value, 24), 255) << x;
    EXPECT_EQ(channel(value, 16), channel(value, 8)) << x;
    EXPECT_EQ(channel(value, 8), channel(value, 0)) << x;
    levels.push_back(channel(value, 0));
  }
  // White maps to 255 and black to 0.
  EXPECT_EQ(levels[0], 255);
  EXPECT_EQ(levels[1], 0);
  // Luminance weights: green brightest, blue darkest.
  EXPECT_GT(levels[3], levels[2]);
  EXPECT_GT(levels[2], levels[4]);
  // Blue, the darkest, still gives a level above black.
  EXPECT_GT(levels[4], 0);

  // The grey picture survives PNG coding.
  const auto decoded = Image::fromData(*grey->pngData());
  ASSERT_TRUE(decoded);
  // PNG coding keeps every grey level exactly.
  for (int x = 0; x < 5; ++x) EXPECT_EQ(decoded->pixel(x, 0), grey->pixel(x, 0)) << x;
}
