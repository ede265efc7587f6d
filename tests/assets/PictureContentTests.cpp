// What the generated pictures show, where a screen relies on it: no picture is empty, each list
// row has its own picture, the cell frame leaves the row's picture visible inside its cap insets,
// the bar backgrounds are light under the black title, buttons and particles have clear grounds,
// selected tab icons differ from unselected ones, and the mock home screen is a grid of icons on a
// clear ground.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ResourceTable.h"
#include "platform/graphics/Image.h"

namespace {

using assets_test::Storage;
using platform::Image;

std::shared_ptr<Image> load(const std::string& name) { return Image::fromFile(assets_test::generatedPath(name)); }

// Points become pixels by the image's scale, truncated toward zero. The top byte of a pixel is
// read as alpha, 0 to 255.
int alphaAt(const Image& image, double xPoints, double yPoints) {
  const auto pixel = image.pixel(static_cast<int>(xPoints * image.scale()), static_cast<int>(yPoints * image.scale()));
  return static_cast<int>(pixel >> 24);
}

struct Mean {
  double r = 0, g = 0, b = 0, luminance = 0;
};

// Samples every fourth pixel in each direction, with channels scaled to 0 to 1. Luminance weighs
// them 0.299, 0.587 and 0.114, so it stays within 0 to 1.
Mean meanColor(const Image& image) {
  Mean mean;
  int count = 0;
  for (int y = 0; y < image.pixelHeight(); y += 4) {
    for (int x = 0; x < image.pixelWidth(); x += 4) {
      const auto p = image.pixel(x, y);
      mean.r += (p >> 16 & 0xff) / 255.0, mean.g += (p >> 8 & 0xff) / 255.0, mean.b += (p & 0xff) / 255.0;
      ++count;
    }
  }
  mean.r /= count, mean.g /= count, mean.b /= count;
  mean.luminance = 0.299 * mean.r + 0.587 * mean.g + 0.114 * mean.b;
  return mean;
}

// Samples a 16 by 16 grid, each point one pixel past its sixteenth of the width and height. The
// whole packed value, alpha included, counts as the colour, so two sampled values that differ only
// in alpha are two colours.
TEST(PictureContent, NoStillPictureIsOfOneColour) {
  for (const auto& file : assets_test::expectedFiles()) {
    if (file.storage != Storage::Png && file.storage != Storage::Jpeg) continue;
    SCOPED_TRACE(file.name);
    const auto image = load(file.name);
    ASSERT_NE(image, nullptr);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        colours.insert(image->pixel(x * image->pixelWidth() / 16 + 1, y * image->pixelHeight() / 16 + 1));
      }
    }
    EXPECT_GE(colours.size(), 2u);
  }
}

// The five Creative and fourteen Classic list pictures, 19 in all, are compared in each of their
// 171 pairs. Distance is the sum of the three channel differences of their mean colours on the 0
// to 1 scale.
TEST(PictureContent, EveryListRowHasAPictureOfItsOwn) {
  std::vector<std::string> names;
  for (int row = 0; row < 5; ++row) names.push_back("si" + std::to_string(row) + ".jpg");
  for (int row = 0; row < 14; ++row) names.push_back("i" + std::to_string(row) + ".jpg");
  std::vector<Mean> means;
  for (const auto& name : names) {
    const auto image = load(name);
    ASSERT_NE(image, nullptr) << name;
    means.push_back(meanColor(*image));
  }
  for (std::size_t a = 0; a < names.size(); ++a) {
    for (std::size_t b = a + 1; b < names.size(); ++b) {
      const double distance =
          std::fabs(means[a].r - means[b].r) + std::fabs(means[a].g - means[b].g) + std::fabs(means[a].b - means[b].b);
      EXPECT_GT(distance, 0.02) << names[a] << " and " << names[b] << " look alike";
    }
  }
}

TEST(PictureContent, CellFrameCoversOnlyTheEdgesOutsideItsCapInsets) {
  // Made resizable with the cap insets top 321, left 10, bottom 15, right 10.
  for (const char* name : {"PictureCellMask360.png", "PictureCellMask360@2x.png"}) {
    SCOPED_TRACE(name);
    const auto mask = load(name);
    ASSERT_NE(mask, nullptr);
    const double width = mask->size().width, height = mask->size().height;
    // These interior points must be fully transparent, so the row's picture shows through. x = 20
    // and width - 20 lie inside the 10-point side insets. y = 321 is the top inset's own edge, and
    // height - 25 lies above the 15-point bottom inset.
    for (const double x : {20.0, width / 2, width - 20}) {
      for (const double y : {20.0, 180.0, 321.0, height - 25}) EXPECT_EQ(alphaAt(*mask, x, y), 0) << x << "," << y;
    }
    // Two points in from either side, at points above, within and below the top inset's edge, the
    // frame must be fully opaque.
    for (const double y : {5.0, 180.0, 330.0}) {
      EXPECT_EQ(alphaAt(*mask, 2, y), 255);
      EXPECT_EQ(alphaAt(*mask, width - 2, y), 255);
    }
    EXPECT_EQ(alphaAt(*mask, width / 2, height - 3), 255);
    EXPECT_EQ(alphaAt(*mask, width / 2, 3), 255);
  }
}

TEST(PictureContent, NavigationBarBackgroundsAreOpaqueAndLight) {
  for (const char* name : {"listviewiconNaviBar5.png", "listviewiconNaviBar5@2x.png", "listviewiconNaviBar4.png",
                           "listviewiconNaviBar4@2x.png"}) {
    SCOPED_TRACE(name);
    const auto bar = load(name);
    ASSERT_NE(bar, nullptr);
    // Every fifth pixel row of the middle column must be fully opaque.
    for (int y = 0; y < bar->pixelHeight(); y += 5) EXPECT_EQ(bar->pixel(bar->pixelWidth() / 2, y) >> 24, 255u);
    EXPECT_GT(meanColor(*bar).luminance, 0.8);  // the title is drawn in black
  }
}

// Both opposite corners must be fully transparent. At least one pixel in a hundred must have an
// alpha above 200, so an image that is nearly all clear fails.
TEST(PictureContent, ButtonsAndParticlesHaveAClearGround) {
  for (const char* name : {"navibarback.png", "navibardone.png", "navibarsettings.png", "navibarreset.png",
                           "navibarback@2x.png", "first_selected@2x.png", "second_normal@2x.png", "third_selected.png",
                           "96.png", "911.png", "LLRefreshLoading.gif"}) {
    SCOPED_TRACE(name);
    // The GIF is decoded from its raw bytes; a failed read gives no bytes and so, presumably, no
    // image.
    const auto image = std::string(name).ends_with(".gif")
                           ? Image::animatedFromGifData(assets_test::readBytes(assets_test::generatedPath(name)))
                           : load(name);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(image->pixel(image->pixelWidth() - 1, image->pixelHeight() - 1) >> 24, 0u);
    int opaque = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
      for (int x = 0; x < image->pixelWidth(); ++x) opaque += (image->pixel(x, y) >> 24) > 200;
    }
    EXPECT_GT(opaque, image->pixelWidth() * image->pixelHeight() / 100) << "nearly empty";
  }
}

TEST(PictureContent, SelectedTabIconsDifferFromUnselectedOnes) {
  for (const char* stem : {"first", "second", "third"}) {
    for (const char* suffix : {".png", "@2x.png"}) {
      SCOPED_TRACE(std::string(stem) + suffix);
      const auto selected = load(std::string(stem) + "_selected" + suffix);
      const auto normal = load(std::string(stem) + "_normal" + suffix);
      ASSERT_NE(selected, nullptr);
      ASSERT_NE(normal, nullptr);
      EXPECT_NE(selected->pngData(), normal->pngData());
    }
  }
  EXPECT_NE(load("tabbar_selected_background@2x.png")->pngData(), load("tabbar_normal_background@2x.png")->pngData());
}

TEST(PictureContent, HomeScreenPagesAreIconGridsOnAClearGround) {
  // Icons are 60 points square at a pitch of 76 x 88 from (16, 27); the pictures are at scale 2.
  const auto slot = [](int column, int row) { return platform::Point{16 + 76.0 * column + 30, 27 + 88.0 * row + 30}; };
  const auto alpha = [](const Image& image, platform::Point p) { return image.pixel(int(p.x * 2), int(p.y * 2)) >> 24; };
  for (const auto& [prefix, rows] : {std::pair{"iphone5", 5}, std::pair{"iphone4", 4}}) {
    std::set<std::vector<std::uint8_t>> pages;
    for (int page = 1; page <= 5; ++page) {
      const std::string name = std::string(prefix) + "-" + std::to_string(page) + ".png";
      SCOPED_TRACE(name);
      const auto image = load(name);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(alpha(*image, slot(0, 0)), 255u) << "every page starts with an icon";
      // The first column starts at x = 16 points, so x = 8 lies left of it. The first icon ends at
      // 76 and the second starts at 92, with 84 between them. Row 0 ends at y = 87 and row 1
      // starts at 115, with 107 between them.
      EXPECT_EQ(alpha(*image, {8, 57}), 0u) << "clear left of the first column";
      EXPECT_EQ(alpha(*image, {84, 57}), 0u) << "clear between two columns";
      EXPECT_EQ(alpha(*image, {46, 107}), 0u) << "clear between two rows below the label";
      // A point on the right edge, at mid-height, must be clear.
      EXPECT_EQ(alpha(*image, {319, image->size().height / 2 - 1}), 0u);
      if (page == 1) {
        for (int row = 0; row < rows; ++row) EXPECT_EQ(alpha(*image, slot(0, row)), 255u) << "row " << row;
      }
      // Pages are kept by their PNG bytes, so two identical pages count once and the count of five
      // fails.
      pages.insert(*image->pngData());
    }
    EXPECT_EQ(pages.size(), 5u) << prefix << ": five different pages";
  }
  const auto dock = load("ios_7_bottom_transparent.png");
  ASSERT_NE(dock, nullptr);
  // The dock's four icons sit in the same columns as the pages' icons, with their centres 39
  // points down.
  for (int column = 0; column < 4; ++column) EXPECT_EQ(alpha(*dock, {16 + 76.0 * column + 30, 39}), 255u);
  // A point left of the first icon must be partly transparent, its alpha strictly between 40 and
  // 160.
  const auto band = alpha(*dock, {8, 40});
  EXPECT_GT(band, 40u) << "a frosted band";
  EXPECT_LT(band, 160u) << "through which the wallpaper shows";
}

}  // namespace
