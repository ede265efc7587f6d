// Pictures of the main bundle without a cache, and the crop, scale and grey helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Engine/WYLibrary.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// A picture whose left half is red and right half blue.
std::shared_ptr<platform::Image> halves(int width, int height, double scale) {
  // Pixels are stored row by row. Columns below width / 2 are red: for width 4, columns 0 and 1
  // are red and columns 2 and 3 are blue.
  std::vector<std::uint32_t> argb;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) argb.push_back(x < width / 2 ? kRed : kBlue);
  return platform::Image::fromArgb(width, height, argb, scale);
}

class ImageLibrary : public ::testing::Test {
 protected:
  // Each test gets a fresh folder as its main bundle. It holds a 4 x 2 picture at scale 1 and an 8
  // x 4 picture whose "@2x" name makes it load at scale 2, as the crop test asserts.
  void SetUp() override {
    bundle_ = platform::fs::makeTemporaryDirectory("bundle");
    ASSERT_TRUE(halves(4, 2, 1)->writePng(bundle_ + "/cell.png"));
    ASSERT_TRUE(halves(8, 4, 1)->writePng(bundle_ + "/cell_hd@2x.png"));
    platform::Bundle::setMainBundlePath(bundle_);
  }
  // The bundle path is reset before the folder is deleted, so later tests do not look in a removed
  // bundle.
  void TearDown() override {
    platform::Bundle::setMainBundlePath("");
    platform::fs::removeItem(bundle_);
  }
  std::string bundle_;
};

TEST_F(ImageLibrary, LoadsFromTheMainBundleWithoutCache) {
  auto first = WYLibrary::imageNamedWithoutCache("cell.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->pixelWidth(), 4);
  EXPECT_EQ(first->pixel(3, 1), kBlue);

  auto second = WYLibrary::imageNamedWithoutCache("cell.png");
  ASSERT_NE(second, nullptr);
  // Without a cache, each load produces its own object.
  EXPECT_NE(first.get(), second.get());

  EXPECT_EQ(WYLibrary::imageNamedWithoutCache("unknown.png"), nullptr);
  EXPECT_EQ(WYLibrary::imageNamedWithoutCache("cell"), nullptr);      // no type: "cell" is the whole name
  EXPECT_EQ(WYLibrary::imageNamedWithoutCache("cell.jpg"), nullptr);
  EXPECT_NE(WYLibrary::imageNamedWithoutCache("cell.png.old"), nullptr);  // only the text up to the second "."
}

TEST_F(ImageLibrary, CropKeepsThePictureScale) {
  auto picture = WYLibrary::imageNamedWithoutCache("cell_hd@2x.png");
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->scale(), 2);

  // The rect is in points. At scale 2, the 2 x 2-point rect covers 4 x 4 pixels starting at pixel
  // column 4, which is all blue. The crop keeps scale 2, so its size is still 2 x 2 points.
  auto right = WYLibrary::subImageWithRect(*picture, platform::Rect(2, 0, 2, 2));
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->size(), (platform::Size{2, 2}));
  EXPECT_EQ(right->pixelWidth(), 4);
  EXPECT_EQ(right->pixel(0, 0), kBlue);
  EXPECT_EQ(right->pixel(3, 3), kBlue);
}

TEST_F(ImageLibrary, CropAndScale) {
  auto picture = WYLibrary::imageNamedWithoutCache("cell.png");
  ASSERT_NE(picture, nullptr);

  // The left half stretched to 6 x 4.
  auto left = WYLibrary::imageOriginRect(*picture, platform::Rect(0, 0, 2, 2), platform::Size{6, 4});
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->pixelWidth(), 6);
  EXPECT_EQ(left->pixelHeight(), 4);
  EXPECT_EQ(left->pixel(0, 0), kRed);
  EXPECT_EQ(left->pixel(4, 3), kRed);

  // The right half at twice its size.
  auto doubled = WYLibrary::imageOriginRect(*picture, platform::Rect(2, 0, 2, 2), 2.0, 0.0);
  ASSERT_NE(doubled, nullptr);
  EXPECT_EQ(doubled->pixelWidth(), 4);
  EXPECT_EQ(doubled->pixelHeight(), 4);
  EXPECT_EQ(doubled->pixel(2, 1), kBlue);

  // A zero-width rect yields no image.
  EXPECT_EQ(WYLibrary::imageOriginRect(*picture, platform::Rect(0, 0, 0, 2), platform::Size{6, 4}), nullptr);
}

TEST_F(ImageLibrary, GreyscaleKeepsThePixelSize) {
  auto picture = WYLibrary::imageNamedWithoutCache("cell_hd@2x.png");
  ASSERT_NE(picture, nullptr);
  auto grey = WYLibrary::greyscaleImage(*picture);
  ASSERT_NE(grey, nullptr);
  EXPECT_TRUE(grey->isGreyscale());
  // The pixel dimensions of the scale-2 source are kept unchanged.
  EXPECT_EQ(grey->pixelWidth(), 8);
  EXPECT_EQ(grey->pixelHeight(), 4);
}

}  // namespace
