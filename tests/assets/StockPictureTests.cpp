// The device's stock bokeh pictures and the Classic sets that replace them: every stock name drawn
// at its sizes, each colour word of a name giving its own colour, and fourteen sets of their own
// palettes that look like neither one another nor the stock pictures they replace.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Image.h"
#include "shared/tables/ClassicImageTables.h"

namespace {

using platform::Image;

std::string stockPath(const std::string& name) { return std::string(TAPESTRA_STOCK_PICTURES) + "/" + name; }
std::string appPath(const std::string& name) { return std::string(TAPESTRA_GENERATED_RESOURCES) + "/" + name; }

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// The mean colour of a picture, and its mean distance from another of the same size (0...1).
Rgb meanOf(const Image& image) {
  Rgb mean;
  int count = 0;
  for (int y = 0; y < image.pixelHeight(); y += 2) {
    for (int x = 0; x < image.pixelWidth(); x += 2, ++count) {
      const auto p = image.pixel(x, y);
      mean.r += (p >> 16 & 0xff) / 255.0, mean.g += (p >> 8 & 0xff) / 255.0, mean.b += (p & 0xff) / 255.0;
    }
  }
  return {mean.r / count, mean.g / count, mean.b / count};
}

double distance(const Rgb& a, const Rgb& b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

double pixelDistance(const Image& a, const Image& b) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < a.pixelHeight(); y += 2) {
    for (int x = 0; x < a.pixelWidth(); x += 2, ++count) {
      const auto p = a.pixel(x, y), q = b.pixel(x, y);
      for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>(p >> shift & 0xff) - static_cast<int>(q >> shift & 0xff)) / 255.0;
    }
  }
  return sum / (3 * count);
}

TEST(StockPictures, EveryStockNameIsDrawnAtItsSizes) {
  const auto every = ClassicImageTables::everyStockImage();
  for (const auto& name : every.backgrounds) {
    for (const int height : {1136, 960}) {
      const auto image = Image::fromFile(stockPath("backgrounds-640x" + std::to_string(height) + "/" + name));
      ASSERT_TRUE(image) << name << " " << height;
      EXPECT_EQ(image->pixelWidth(), 640);
      EXPECT_EQ(image->pixelHeight(), height);
    }
  }
  for (const auto& name : every.thumbnails) {
    const auto image = Image::fromFile(stockPath(name));
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->pixelWidth(), 180);
    EXPECT_EQ(image->pixelHeight(), 320);
  }
  const auto particle = Image::fromFile(stockPath(ClassicImageTables::kStockParticleName));
  ASSERT_TRUE(particle);
  EXPECT_EQ(particle->pixel(0, 0) >> 24, 0u);  // a light on a clear ground
  EXPECT_GT(particle->pixel(particle->pixelWidth() / 2, particle->pixelHeight() / 2) >> 24, 0x60u);
}

TEST(StockPictures, EachColourHasItsOwnLook) {
  // The seven stock wallpapers of a 4-inch iPhone, and the thumbnail and background of one agree.
  const auto names = ClassicImageTables::stockImagesForModel("iPhone6,1");
  std::vector<Rgb> means;
  for (std::size_t i = 0; i < names.backgrounds.size(); ++i) {
    const auto background = Image::fromFile(stockPath("backgrounds-640x1136/" + names.backgrounds[i]));
    const auto thumbnail = Image::fromFile(stockPath(names.thumbnails[i]));
    ASSERT_TRUE(background && thumbnail);
    means.push_back(meanOf(*background));
    EXPECT_LT(distance(means.back(), meanOf(*thumbnail)), 0.06) << names.thumbnails[i];
  }
  for (std::size_t a = 0; a < means.size(); ++a) {
    for (std::size_t b = a + 1; b < means.size(); ++b) {
      EXPECT_GT(distance(means[a], means[b]), 0.1) << names.backgrounds[a] << " and " << names.backgrounds[b];
    }
  }
}

TEST(ClassicSets, EachSetHasAPaletteOfItsOwnUnlikeTheStockPictures) {
  const auto stock = ClassicImageTables::stockImagesForModel("iPhone6,1");
  std::vector<Rgb> sets;
  for (int series = 1; series <= 14; ++series) {
    Rgb mean;
    for (int k = 1; k <= 7; ++k) {
      const std::string name = "t" + std::to_string(series) + std::to_string(k) + ".jpg";
      const auto thumbnail = Image::fromFile(appPath(name));
      ASSERT_TRUE(thumbnail) << name;
      const Rgb one = meanOf(*thumbnail);
      mean.r += one.r / 7, mean.g += one.g / 7, mean.b += one.b / 7;
      const auto replaced = Image::fromFile(stockPath(stock.thumbnails[static_cast<std::size_t>(k - 1)]));
      ASSERT_TRUE(replaced);
      EXPECT_GT(pixelDistance(*thumbnail, *replaced), 0.08) << name << " looks like " << stock.thumbnails[k - 1];
    }
    sets.push_back(mean);
  }
  for (std::size_t a = 0; a < sets.size(); ++a) {
    for (std::size_t b = a + 1; b < sets.size(); ++b) {
      EXPECT_GT(distance(sets[a], sets[b]), 0.05) << "series " << a + 1 << " and " << b + 1 << " look alike";
    }
  }
}

}  // namespace
