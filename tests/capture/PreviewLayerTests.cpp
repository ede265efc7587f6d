// The preview layer: pictures placed by the video gravity, objects converted into its points, a
// redraw for each new picture (not at every display frame), no black under a picture that covers.

#include "CaptureFixture.h"
#include "platform/capture/CaptureVideoPreviewLayer.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/DisplayState.h"

namespace capture_tests {
namespace {

constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kYellow = 0xffffff00;
constexpr std::uint32_t kBlack = 0xff000000;

class PreviewLayerTest : public CaptureTest {
 protected:
  // The camera sees 40 x 10 pixels: four stripes of 10 pixels, red, green, blue, yellow.
  void SetUp() override {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 40; ++x) pixels.push_back(std::array{kRed, kGreen, kBlue, kYellow}[x / 10]);
    }
    backCameraSees(*platform::Image::fromArgb(40, 10, pixels));
    session_->addInput(av::CaptureDeviceInput::deviceInputWithDevice(
        av::CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo)));
    layer_->setFrame({0, 0, 20, 20});
  }
  void takeOnePicture() {
    session_->startRunning();
    clock_.advance(av::CaptureSession::kFrameInterval);
  }
  // The layer drawn at scale 1 into 20 x 20 pixels.
  std::shared_ptr<platform::Image> drawn() {
    platform::ImageContext canvas({20, 20}, 1);
    layer_->draw(canvas.context());
    return canvas.image();
  }

  std::shared_ptr<av::CaptureSession> session_ = std::make_shared<av::CaptureSession>();
  std::shared_ptr<av::CaptureVideoPreviewLayer> layer_ = av::CaptureVideoPreviewLayer::layerWithSession(session_);
};

bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16, 24}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 8) return false;
  }
  return true;
}

TEST_F(PreviewLayerTest, DrawsTheNewestPictureByItsGravityOverBlack) {
  EXPECT_EQ(layer_->videoGravity(), av::LayerVideoGravityResizeAspect);
  EXPECT_EQ(drawn()->pixel(10, 10), kBlack);  // no picture yet
  EXPECT_FALSE(layer_->isContinuouslyAnimating());
  ui::takeNeedsDisplay();
  takeOnePicture();
  // A new picture asks for a new frame; the layer is not redrawn at every frame between pictures.
  EXPECT_TRUE(ui::takeNeedsDisplay());
  EXPECT_FALSE(layer_->isContinuouslyAnimating());

  struct Probe {
    int x, y;
    std::uint32_t colour;
  };
  struct Case {
    const char* gravity;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      // Fill: twice the size, centred: the middle two stripes show, cut at the layer's edges.
      {av::LayerVideoGravityResizeAspectFill, {{4, 10, kGreen}, {15, 10, kBlue}, {4, 1, kGreen}, {15, 18, kBlue}}},
      // Fit: half the size, 5 pixels high in the middle, black above and below.
      {av::LayerVideoGravityResizeAspect,
       {{2, 10, kRed}, {7, 10, kGreen}, {12, 10, kBlue}, {17, 10, kYellow}, {10, 3, kBlack}, {10, 17, kBlack}}},
      // Stretch: stripes 5 pixels wide over the whole height.
      {av::LayerVideoGravityResize, {{2, 2, kRed}, {7, 2, kGreen}, {12, 17, kBlue}, {17, 17, kYellow}}},
  };
  for (const Case& c : cases) {
    layer_->setVideoGravity(c.gravity);
    const auto image = drawn();
    for (const Probe& p : c.probes) {
      EXPECT_TRUE(near(image->pixel(p.x, p.y), p.colour))
          << c.gravity << " at " << p.x << "," << p.y << ": " << std::hex << image->pixel(p.x, p.y);
    }
  }

  testing_support::ConsoleCapture console;
  layer_->setVideoGravity("AVLayerVideoGravitySideways");
  EXPECT_EQ(layer_->videoGravity(), av::LayerVideoGravityResize);
  EXPECT_TRUE(console.contains("unknown video gravity"));
  session_->stopRunning();
  EXPECT_FALSE(layer_->isContinuouslyAnimating());
}

TEST_F(PreviewLayerTest, ConvertsObjectsIntoItsPointsAsThePictureIsShown) {
  const auto code = std::make_shared<av::MetadataMachineReadableCodeObject>(
      av::MetadataObjectTypeQRCode, platform::Rect{0.25, 0, 0.5, 1},
      std::vector<platform::Point>{{0.25, 0}, {0.75, 0}, {0.75, 1}, {0.25, 1}}, "text", 1.5);
  const auto convert = [&] {
    return std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(
        layer_->transformedMetadataObjectForMetadataObject(code));
  };
  // Before the first picture the picture is taken to fill the layer.
  EXPECT_EQ(convert()->bounds(), (platform::Rect{5, 0, 10, 20}));

  takeOnePicture();
  struct Case {
    const char* gravity;
    platform::Rect bounds;
  };
  const Case cases[] = {
      {av::LayerVideoGravityResizeAspectFill, {-10, 0, 40, 20}},
      {av::LayerVideoGravityResizeAspect, {5, 7.5, 10, 5}},
      {av::LayerVideoGravityResize, {5, 0, 10, 20}},
  };
  for (const Case& c : cases) {
    layer_->setVideoGravity(c.gravity);
    const auto converted = convert();
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->bounds(), c.bounds) << c.gravity;
    const platform::Rect& b = c.bounds;
    EXPECT_EQ(converted->corners(), (std::vector<platform::Point>{{b.minX(), b.minY()}, {b.maxX(), b.minY()},
                                                                   {b.maxX(), b.maxY()}, {b.minX(), b.maxY()}}));
    EXPECT_EQ(converted->type(), av::MetadataObjectTypeQRCode);
    EXPECT_EQ(converted->stringValue(), "text");
    EXPECT_EQ(converted->time(), 1.5);
  }
  EXPECT_EQ(code->bounds(), (platform::Rect{0.25, 0, 0.5, 1}));  // the original is unchanged

  const auto face = std::dynamic_pointer_cast<av::MetadataFaceObject>(layer_->transformedMetadataObjectForMetadataObject(
      std::make_shared<av::MetadataFaceObject>(platform::Rect{0, 0, 1, 1}, 3)));
  ASSERT_TRUE(face);
  EXPECT_EQ(face->faceID(), 3);
  EXPECT_EQ(face->bounds(), (platform::Rect{0, 0, 20, 20}));
  EXPECT_EQ(layer_->transformedMetadataObjectForMetadataObject(nullptr), nullptr);
}

}  // namespace
}  // namespace capture_tests
