// The barcode record: built from code objects as the camera views hand them over.

#include <gtest/gtest.h>

#include "CodePictures.h"
#include "TestSupport.h"
#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureInput.h"
#include "platform/capture/CaptureMetadataOutput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureVideoPreviewLayer.h"
#include "platform/foundation/FileManager.h"
#include "shared/codes/Barcode.h"

namespace {

using platform::BezierPath;
using platform::Point;
using Type = BezierPath::ElementType;

// Builds a QR code object whose bounds are always the rectangle at (10, 20) sized 30 x 40, so each
// test varies only the corners and the text; the text defaults to "data", and std::nullopt gives
// an object without text.
std::shared_ptr<av::MetadataMachineReadableCodeObject> codeObject(std::vector<Point> corners,
                                                                  std::optional<std::string> text = "data") {
  return std::make_shared<av::MetadataMachineReadableCodeObject>(av::MetadataObjectTypeQRCode,
                                                                 platform::Rect{10, 20, 30, 40}, std::move(corners),
                                                                 std::move(text));
}

TEST(BarcodeTest, TheCornerPathRunsThroughTheCornersInOrderAndCloses) {
  struct Case {
    std::vector<Point> corners;
    std::vector<BezierPath::Element> elements;
  };
  const Point a{1, 2}, b{3, 4}, c{5, 6}, d{7, 8};
  const BezierPath::Element close{Type::CloseSubpath, {}};
  // Each case pairs the corners with the expected path: a move to the first corner, a line to each
  // later one, then a close. One corner gives a move and a close, two corners give one line, and
  // no corners give no elements at all, not even a close.
  const Case cases[] = {
      {{a, b, c, d}, {{Type::MoveToPoint, a}, {Type::AddLineToPoint, b}, {Type::AddLineToPoint, c},
                      {Type::AddLineToPoint, d}, close}},
      {{a}, {{Type::MoveToPoint, a}, close}},
      {{a, b}, {{Type::MoveToPoint, a}, {Type::AddLineToPoint, b}, close}},
      {{}, {}},  // no corners: an empty path, no crash
  };
  for (const Case& test : cases) {
    // A fresh record is built for every case; the ASSERT ends the loop on a null record because
    // the next line dereferences it.
    const auto record = Barcode::processMetadataObject(codeObject(test.corners));
    ASSERT_TRUE(record);
    // The streamed corner count names the failing case, since all cases share this one assertion.
    EXPECT_EQ(record->cornersPath().elements(), test.elements) << test.corners.size() << " corners";
  }
}

TEST(BarcodeTest, KeepsTheObjectItsTypeTextAndBoundingBox) {
  const auto object = codeObject({{10, 20}, {40, 20}, {40, 60}, {10, 60}}, "https://example.com/");
  const auto record = Barcode::processMetadataObject(object);
  // The record holds the very object it was built from (shared pointer equality), while the type
  // and text are read from that object.
  EXPECT_EQ(record->metadataObject(), object);
  EXPECT_EQ(record->getBarcodeType(), av::MetadataObjectTypeQRCode);
  EXPECT_EQ(record->getBarcodeData(), "https://example.com/");
  // The box is checked both as a whole path against a rectangle path and by its bounds, so it must
  // equal the object's bounds rectangle exactly.
  EXPECT_EQ(record->boundingBoxPath(), BezierPath::bezierPathWithRect({10, 20, 30, 40}));
  EXPECT_EQ(record->boundingBoxPath().bounds(), (platform::Rect{10, 20, 30, 40}));

  record->setBarcodeData("changed");  // the record's copy, not the object's text
  EXPECT_EQ(object->stringValue(), "https://example.com/");
}

TEST(BarcodeTest, ACodeWithoutTextGivesARecordWithoutData) {
  const auto record = Barcode::processMetadataObject(codeObject({}, std::nullopt));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->getBarcodeData(), std::nullopt);
  EXPECT_TRUE(record->cornersPath().isEmpty());
  testing_support::ConsoleCapture console;
  record->printBarcodeData();
  // An absent text prints as "(null)", and the type prints as its string value.
  EXPECT_EQ(console.lines(), std::vector<std::string>{"Barcode of type: org.iso.QRCode and data: (null)"});
  // A null object gives no record, not an empty one.
  EXPECT_EQ(Barcode::processMetadataObject(nullptr), nullptr);
}

TEST(BarcodeTest, PrintsItsTypeAndData) {
  testing_support::ConsoleCapture console;
  Barcode::processMetadataObject(codeObject({}, "4006381333931"))->printBarcodeData();
  EXPECT_EQ(console.lines(), std::vector<std::string>{"Barcode of type: org.iso.QRCode and data: 4006381333931"});
}

// As the camera views use it: a code seen by the camera, converted into the preview layer's
// points, made into a record.
TEST(BarcodeTest, ARecordOfACodeSeenByTheCameraIsInThePreviewLayersPoints) {
  // The temporary root holds the profile and the camera picture; the manual clock decides when the
  // session captures a frame.
  testing_support::TemporaryDeviceRoot root;
  platform::dispatch::ManualClock clock;
  const auto code = testing_support::qrencode("https://example.com/q", 4);
  const auto picture = testing_support::cameraPicture(640, 480, {{code, testing_support::centredIn(*code, 640, 480)}});
  platform::fs::createDirectory(root("/var/mobile/Media"));
  ASSERT_TRUE(picture->writePng(root("/var/mobile/Media/camera.png")));
  // Naming the PNG as the "Back" camera makes it the default video device opened below.
  root.writeProfile({{"Cameras", platform::Dictionary{{"Back", "/var/mobile/Media/camera.png"}}}});

  class Delegate : public av::CaptureMetadataOutputObjectsDelegate {
   public:
    void captureOutput(av::CaptureOutput&, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                       const av::CaptureConnection&) override {
      // Keeps the first object of the latest report cast to a code object; an object of another
      // kind leaves the pointer null, which the ASSERT below catches.
      object = std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(objects.front());
    }
    std::shared_ptr<av::MetadataMachineReadableCodeObject> object;
  };
  auto delegate = std::make_shared<Delegate>();
  auto session = std::make_shared<av::CaptureSession>();
  session->addInput(av::CaptureDeviceInput::deviceInputWithDevice(av::CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo)));
  auto output = std::make_shared<av::CaptureMetadataOutput>();
  // The delegate runs on this serial queue, so the test drains it before reading the object.
  const auto queue = platform::dispatch::createSerialQueue("com.example.barcode");
  output->setMetadataObjectsDelegate(delegate, queue);
  session->addOutput(output);
  output->setMetadataObjectTypes({av::MetadataObjectTypeQRCode});
  auto layer = av::CaptureVideoPreviewLayer::layerWithSession(session);
  layer->setVideoGravity(av::LayerVideoGravityResizeAspectFill);
  // With aspect fill, the 640 x 480 picture is scaled by 568/480 (about 1.18) to about 757 x 568
  // points and centred, so roughly 218 points are cropped from each side and the picture's centre
  // (320, 240) lands on (160, 284).
  layer->setFrame({0, 0, 320, 568});
  session->startRunning();
  // The first picture comes one frame interval after the start.
  clock.advance(av::CaptureSession::kFrameInterval);
  // An empty block run synchronously on the serial queue returns only after the delegate calls
  // queued before it have finished.
  queue->sync([] {});
  ASSERT_TRUE(delegate->object);

  const auto record = Barcode::processMetadataObject(std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(
      layer->transformedMetadataObjectForMetadataObject(delegate->object)));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->getBarcodeType(), "org.iso.QRCode");
  EXPECT_EQ(record->getBarcodeData(), "https://example.com/q");
  // 640 x 480 filled into 320 x 568 points: scaled by 568/480 and centred; the code sits in the
  // middle of the layer.
  const platform::Rect box = record->boundingBoxPath().bounds();
  EXPECT_NEAR(box.midX(), 160, 3);
  EXPECT_NEAR(box.midY(), 284, 3);
  // Four corners give a move, three lines and a close: five elements.
  EXPECT_EQ(record->cornersPath().elements().size(), 5u);
  const platform::Rect corners = record->cornersPath().bounds();
  // The corners of the upright code span the same rectangle as its bounding box.
  EXPECT_NEAR(corners.width(), box.width(), 1e-9);
  EXPECT_NEAR(corners.height(), box.height(), 1e-9);
  // The symbol without its margin of 4 modules of 4 pixels, scaled.
  EXPECT_NEAR(box.width(), (code->pixelWidth() - 2 * 4 * 4) * 568.0 / 480.0, 3);
}

}  // namespace
