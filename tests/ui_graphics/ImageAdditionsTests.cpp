// Image attributes beyond pixels: animated GIFs (written here with giflib), animation frames,
// resource names, cap insets, and pictures of the main bundle by name with their cache.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "TestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageNamed.h"

using platform::EdgeInsets;
using platform::Image;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// A GIF of solid frames: each a palette index (0 red, 1 blue) and a delay in hundredths of a second.
std::vector<std::uint8_t> solidGif(int width, int height, const std::vector<std::pair<int, int>>& frames) {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes,
                              [](GifFileType* file, const GifByteType* data, int length) {
                                auto* out = static_cast<std::vector<std::uint8_t>*>(file->UserData);
                                out->insert(out->end(), data, data + length);
                                return length;
                              },
                              &error);
  if (gif == nullptr) return {};
  const GifColorType palette[2] = {{255, 0, 0}, {0, 0, 255}};
  ColorMapObject* colors = GifMakeMapObject(2, palette);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 1, 0, colors);
  std::vector<GifPixelType> row(static_cast<std::size_t>(width));
  for (const auto& [index, delay] : frames) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::fill(row.begin(), row.end(), static_cast<GifPixelType>(index));
    for (int y = 0; y < height; ++y) EGifPutLine(gif, row.data(), width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(colors);
  return bytes;
}

// A GIF of `frames` one-pixel frames on a canvas of the given size, each shown for `delay`
// hundredths of a second: a few bytes a frame, however large the canvas.
std::vector<std::uint8_t> onePixelFramesGif(int width, int height, int frames, int delay) {
  auto little = [](std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
  };
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  little(gif, width);
  little(gif, height);
  gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // two colours: black, white
  for (int i = 0; i < frames; ++i) {
    gif.insert(gif.end(), {0x21, 0xF9, 0x04, 0x00});  // graphic control: the delay
    little(gif, delay);
    gif.insert(gif.end(), {0x00, 0x00, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x00});  // a 1x1 frame at 0, 0
    gif.insert(gif.end(), {0x02, 0x02, 0x44, 0x01, 0x00});                   // its one pixel, LZW coded
  }
  gif.push_back(0x3B);
  return gif;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  testing_support::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

std::shared_ptr<Image> solid(int size, std::uint32_t argb, double scale = 1) {
  return Image::fromArgb(size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), argb), scale);
}

}  // namespace

TEST(AnimatedImages, GifRoundTripKeepsFramesAndDelays) {
  const auto image = Image::animatedFromGifData(solidGif(4, 3, {{0, 20}, {1, 30}}), 2);
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->isAnimated());
  ASSERT_EQ(image->frames().size(), 2u);
  EXPECT_DOUBLE_EQ(image->duration(), 0.5);
  EXPECT_EQ(image->frames()[0]->pixel(3, 2), kRed);
  EXPECT_EQ(image->frames()[1]->pixel(0, 0), kBlue);
  EXPECT_DOUBLE_EQ(image->frames()[1]->scale(), 2);
  EXPECT_EQ(image->size(), (platform::Size{2, 1.5}));
  EXPECT_EQ(image->pixel(0, 0), kRed);  // the image itself shows the first frame

  // Delays of 0 are shown as 100 ms; one frame gives a still image; bytes that are no image none.
  EXPECT_DOUBLE_EQ(Image::animatedFromGifData(solidGif(2, 2, {{0, 0}, {1, 0}, {0, 0}}))->duration(), 0.3);
  const auto still = Image::animatedFromGifData(solidGif(2, 2, {{1, 10}}));
  ASSERT_TRUE(still);
  EXPECT_FALSE(still->isAnimated());
  EXPECT_EQ(still->pixel(1, 1), kBlue);
  const std::vector<std::uint8_t> junk = {'G', 'I', 'F', '8', '9', 'a', 0, 1};
  EXPECT_FALSE(Image::animatedFromGifData(junk));
  EXPECT_FALSE(Image::animatedFromGifData({}));
}

// Hostile GIFs: a small file whose frames would take gigabytes decoded is refused with a line; a
// long run of the longest delays adds up without overflowing.
TEST(AnimatedImages, HostileGifsAreBounded) {
  testing_support::ConsoleCapture console;
  EXPECT_FALSE(Image::animatedFromGifData(onePixelFramesGif(4000, 4000, 40, 10)));
  EXPECT_TRUE(console.contains("Animated GIF of 40 frames of 4000x4000 pixels exceeds 256 MB decoded"))
      << ::testing::PrintToString(console.lines());
  const auto small = Image::animatedFromGifData(onePixelFramesGif(100, 100, 40, 10));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->frames().size(), 40u);

  constexpr int kFrames = 3300, kLongestDelay = 65535;  // hundredths of a second
  const auto slow = Image::animatedFromGifData(onePixelFramesGif(1, 1, kFrames, kLongestDelay));
  ASSERT_TRUE(slow);
  EXPECT_DOUBLE_EQ(slow->duration(), kFrames * (kLongestDelay / 100.0));
}

TEST(AnimatedImages, MadeFromFramesTakeTheFirstFramesSize) {
  const auto image = Image::animated({solid(4, kRed, 2), solid(4, kBlue, 2)}, 1.5);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->isAnimated());
  EXPECT_EQ(image->size(), (platform::Size{2, 2}));
  EXPECT_DOUBLE_EQ(image->duration(), 1.5);
  EXPECT_FALSE(Image::animated({}, 1));
  EXPECT_FALSE(solid(2, kRed)->isAnimated());
}

TEST(ImageAttributes, NamesAndCapInsetsMakeNewImagesSharingPixels) {
  const auto plain = solid(3, kRed);
  EXPECT_EQ(plain->resourceName(), "");
  EXPECT_FALSE(plain->capInsets());

  const auto named = plain->withResourceName("bar");
  const auto resizable = named->resizableWithCapInsets(EdgeInsets{1, 2, 1, 2});
  EXPECT_EQ(named->resourceName(), "bar");
  EXPECT_EQ(resizable->resourceName(), "bar");
  ASSERT_TRUE(resizable->capInsets());
  EXPECT_EQ(*resizable->capInsets(), (EdgeInsets{1, 2, 1, 2}));
  EXPECT_FALSE(named->capInsets());
  EXPECT_EQ(plain->resourceName(), "");
  EXPECT_EQ(resizable->pixel(2, 2), kRed);

  testing_support::TemporaryDeviceRoot root;
  ASSERT_TRUE(solid(2, kBlue)->writePng(root.path() + "/picture@2x.png"));
  const auto loaded = Image::fromFile(root.path() + "/picture@2x.png");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->resourceName(), "picture@2x.png");
}

class ImageNamedTest : public ::testing::Test {
 protected:
  // A bundle of its own for each case (the cache is kept per bundle and name).
  void makeBundle(double screenScale) {
    root_.reset();
    root_.emplace();
    root_->writeProfile({{"ScreenScale", screenScale}});
    bundle_ = root_->path() + "/Test.app";
    std::filesystem::create_directories(bundle_);
    platform::Bundle::setMainBundlePath(bundle_);
    ASSERT_TRUE(solid(4, kRed)->writePng(bundle_ + "/icon.png"));
    ASSERT_TRUE(solid(8, kBlue)->writePng(bundle_ + "/icon@2x.png"));
    ASSERT_TRUE(solid(5, kRed)->writePng(bundle_ + "/only1x.png"));
    ASSERT_TRUE(solid(6, kBlue)->writePng(bundle_ + "/only2x@2x.png"));
    ASSERT_TRUE(solid(3, kRed)->writePng(bundle_ + "/photo.jpg"));  // the reader goes by content
  }
  void TearDown() override { platform::Bundle::setMainBundlePath(""); }

  std::optional<testing_support::TemporaryDeviceRoot> root_;
  std::string bundle_;
};

TEST_F(ImageNamedTest, PrefersTheFileOfTheScreenScale) {
  struct Case {
    double screenScale;
    const char* name;
    int pixelWidth;
    double scale;
  };
  const Case cases[] = {
      {2, "icon", 8, 2},  {2, "icon.png", 8, 2},  {2, "only1x", 5, 1}, {2, "only2x", 6, 2},
      {2, "photo.jpg", 3, 1}, {1, "icon", 4, 1}, {1, "only2x", 6, 2}, {2, "icon@2x.png", 8, 2},
  };
  for (const Case& c : cases) {
    makeBundle(c.screenScale);
    const auto image = ui::imageNamed(c.name);
    ASSERT_TRUE(image) << c.name << " at " << c.screenScale;
    EXPECT_EQ(image->pixelWidth(), c.pixelWidth) << c.name << " at " << c.screenScale;
    EXPECT_DOUBLE_EQ(image->scale(), c.scale) << c.name;
    EXPECT_EQ(image->resourceName(), c.name);
  }
}

TEST_F(ImageNamedTest, CachesByNameAndFindsNothingForUnknownNames) {
  makeBundle(2);
  const auto first = ui::imageNamed("icon");
  EXPECT_EQ(ui::imageNamed("icon"), first);
  EXPECT_NE(ui::imageNamed("icon.png"), first);  // another name, another entry
  std::filesystem::remove(bundle_ + "/icon@2x.png");
  EXPECT_EQ(ui::imageNamed("icon"), first);  // still cached
  EXPECT_FALSE(ui::imageNamed("missing"));
  EXPECT_FALSE(ui::imageNamed(""));
}

TEST_F(ImageNamedTest, AnimatedGifsComeFromTheBundle) {
  makeBundle(2);
  writeBytes(bundle_ + "/Loading.gif", solidGif(2, 2, {{0, 10}, {1, 10}, {0, 10}}));
  const auto image = ui::animatedGIFNamed("Loading");
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->isAnimated());
  EXPECT_EQ(image->frames().size(), 3u);
  EXPECT_EQ(image->resourceName(), "Loading");
  EXPECT_FALSE(ui::animatedGIFNamed("Missing"));
}
