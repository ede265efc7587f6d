// Codes in front of the camera: the alert each symbology raises and what its answers do, the
// detection gate (one alert at a time, re-armed by any answer), the later of two codes, faces,
// codes without text, and the presets that read no codes.

#include "OstrelidFixture.h"
#include "platform/capture/CaptureMetadataOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"

namespace ostrelid_tests {
namespace {

using testing_support::SampleCode;

const platform::Point kMiddle{kPictureWidth / 2.0, kPictureHeight / 2.0};

class SymbologyTest : public OstrelidTest, public ::testing::WithParamInterface<SampleCode> {};

TEST_P(SymbologyTest, RaisesTheBarcodeAlertAndItsAnswerActs) {
  const SampleCode& c = GetParam();
  const auto code = c.draw();
  ASSERT_TRUE(code);
  cameras(picture({{code, kMiddle}}));
  const auto wallpaper = running();
  nextFrame(*wallpaper);

  const auto shown = alert();
  ASSERT_TRUE(shown);
  const bool link = std::string(c.text).find("://") != std::string::npos;
  EXPECT_EQ(shown->title(), "Barcode");
  EXPECT_EQ(shown->message(), std::string(link ? "Get an URL link: " : "Get a Barcode with content: ") + c.text);
  EXPECT_EQ(shown->cancelButtonIndex(), 0);
  EXPECT_EQ(shown->buttonTitleAtIndex(0), "Cancel");
  EXPECT_EQ(shown->buttonTitleAtIndex(1), link ? "Open Link" : "Copy");
  EXPECT_FALSE(wallpaper->isDetactable());
  // The record is the code's, in the preview's points: the code lies in the middle of the screen.
  ASSERT_EQ(wallpaper->foundBarcodes().size(), 1u);
  const auto& barcode = *wallpaper->foundBarcodes().front();
  EXPECT_EQ(barcode.getBarcodeType(), c.type);
  EXPECT_EQ(barcode.getBarcodeData(), c.text);
  const platform::Rect box = barcode.metadataObject()->bounds();
  EXPECT_NEAR(box.midX(), 160, 20);
  EXPECT_NEAR(box.midY(), 284, 20);

  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert(link ? "Open Link" : "Copy"));
  EXPECT_TRUE(wallpaper->isDetactable());
  if (link) {
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{c.text});
    EXPECT_EQ(alert(), nullptr);
  } else {
    EXPECT_EQ(ui::Pasteboard::general().string(), c.text);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Copy Succ");
    EXPECT_EQ(alert()->message(), "Please feel free to paste to anywhere you want.");
    EXPECT_EQ(alert()->numberOfButtons(), 1);
    EXPECT_EQ(alert()->buttonTitleAtIndex(alert()->cancelButtonIndex()), "I Know");
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Symbologies, SymbologyTest, ::testing::ValuesIn(testing_support::sampleCodes()),
                         [](const auto& test) { return std::string(test.param.name); });

class DetectionTest : public OstrelidTest {};

TEST_F(DetectionTest, AnAlertUpBlocksFurtherAlertsAndAnyAnswerReArms) {
  cameras(picture({{testing_support::qrencode("https://example.com/a"), kMiddle}}));
  const auto wallpaper = running();
  nextFrame(*wallpaper);
  const auto first = alert();
  ASSERT_TRUE(first);
  for (int frame = 0; frame < 10; ++frame) nextFrame(*wallpaper);
  EXPECT_EQ(alert(), first);  // no newer alert on top
  EXPECT_FALSE(wallpaper->isDetactable());

  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Cancel"));
  EXPECT_TRUE(console_.contains("Cancelled"));
  EXPECT_TRUE(wallpaper->isDetactable());
  EXPECT_EQ(alert(), nullptr);
  EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
  // The same code, still in view, raises the next alert.
  nextFrame(*wallpaper);
  ASSERT_TRUE(alert());
  EXPECT_NE(alert(), first);
  EXPECT_EQ(alert()->message(), "Get an URL link: https://example.com/a");
}

// The gate closed, the code reader is not asked at all: its codes would be thrown away.
TEST_F(DetectionTest, NoPictureIsReadWhileTheGateIsClosed) {
  cameras(picture({{testing_support::qrencode("https://example.com/gate"), kMiddle}}));
  auto wallpaper = running();
  nextFrame(*wallpaper);
  ASSERT_TRUE(alert());
  const std::uint64_t read = wallpaper->metadataOutput()->picturesRead();
  EXPECT_EQ(read, 1u);
  for (int frame = 0; frame < 10; ++frame) nextFrame(*wallpaper);
  EXPECT_EQ(wallpaper->metadataOutput()->picturesRead(), read) << "read while an alert is up";
  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Cancel"));
  nextFrame(*wallpaper);
  EXPECT_EQ(wallpaper->metadataOutput()->picturesRead(), read + 1);
  ASSERT_TRUE(alert());
  alert()->dismissWithClickedButtonIndex(0, false);

  // A preset that reads no code: nothing is read, however long the camera runs.
  wallpaper.reset();
  wallpaper = running(false);
  for (int frame = 0; frame < 30; ++frame) nextFrame(*wallpaper);
  EXPECT_EQ(wallpaper->metadataOutput()->picturesRead(), 0u);
  EXPECT_TRUE(wallpaper->captureSession()->isRunning());
  EXPECT_GE(wallpaper->captureSession()->framesCaptured(), 30u);  // the picture lives on
  // Reading codes again: the next picture is read, and its code shown.
  wallpaper->setWallpaperOptions(platform::Dictionary{{"qr", true}});
  nextFrame(*wallpaper);
  EXPECT_EQ(wallpaper->metadataOutput()->picturesRead(), 1u);
  EXPECT_TRUE(alert());
}

TEST_F(DetectionTest, TwoCodesInAFrameGiveOneAlertForTheLaterOne) {
  // Codes come top to bottom: the lower one is the later.
  cameras(picture(
      {{testing_support::qrencode("upper"), {360, 200}}, {testing_support::zint("CODE128", "lower", 1), {360, 760}}}));
  const auto wallpaper = running();
  nextFrame(*wallpaper);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "Get a Barcode with content: lower");
  ASSERT_EQ(wallpaper->foundBarcodes().size(), 1u);
  EXPECT_EQ(wallpaper->foundBarcodes().front()->getBarcodeData(), "lower");
  alert()->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(alert(), nullptr);  // there was only the one
}

TEST_F(DetectionTest, FacesAreSkipped) {
  // Only a face: nothing shows and detection stays armed.
  cameras(plain(0xFFFFFFFF));
  auto wallpaper = running();
  const auto face = std::make_shared<av::MetadataFaceObject>(platform::Rect{0.4, 0.3, 0.2, 0.2}, 1);
  wallpaper->metadataOutput()->injectMetadataObjects({face});
  nextFrame(*wallpaper);
  EXPECT_EQ(alert(), nullptr);
  EXPECT_TRUE(wallpaper->isDetactable());
  EXPECT_TRUE(wallpaper->foundBarcodes().empty());

  // A face ahead of a code in one frame: the code raises its alert.
  wallpaper.reset();
  cameras(picture({{testing_support::zint("EANX", "590123412345"), kMiddle}}));
  wallpaper = running();
  wallpaper->metadataOutput()->injectMetadataObjects({face});
  nextFrame(*wallpaper);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "Get a Barcode with content: 5901234123457");
}

TEST_F(DetectionTest, ACodeWithoutTextOrCornersRaisesNothingAndLeavesDetectionArmed) {
  cameras(plain(0xFFFFFFFF));
  const auto wallpaper = running();
  wallpaper->metadataOutput()->injectMetadataObjects({std::make_shared<av::MetadataMachineReadableCodeObject>(
      av::MetadataObjectTypeQRCode, platform::Rect{0.3, 0.3, 0.4, 0.3}, std::vector<platform::Point>{}, std::nullopt)});
  nextFrame(*wallpaper);
  EXPECT_EQ(alert(), nullptr);
  EXPECT_TRUE(wallpaper->isDetactable());
  // Text without corners is a code like any other.
  wallpaper->metadataOutput()->injectMetadataObjects({std::make_shared<av::MetadataMachineReadableCodeObject>(
      av::MetadataObjectTypeCode39Code, platform::Rect{0.3, 0.3, 0.4, 0.3}, std::vector<platform::Point>{},
      std::string("NO CORNERS"))});
  nextFrame(*wallpaper);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "Get a Barcode with content: NO CORNERS");
  EXPECT_TRUE(wallpaper->foundBarcodes().front()->cornersPath().isEmpty());
}

TEST_F(DetectionTest, PresetsWithoutQRShowNothing) {
  cameras(picture({{testing_support::qrencode("https://example.com/quiet"), kMiddle}}),
          picture({{testing_support::qrencode("https://example.com/front"), kMiddle}}));
  for (const char* position : {"back", "front"}) {
    const auto wallpaper = running(false, position);
    for (int frame = 0; frame < 5; ++frame) nextFrame(*wallpaper);
    EXPECT_EQ(alert(), nullptr) << position;
    EXPECT_FALSE(wallpaper->isDetactable());
    EXPECT_TRUE(wallpaper->captureSession()->isRunning());  // a plain live picture
  }
}

// A preset without codes applied while a frame is on its way, or while an alert is up, is not
// undone by that frame or by the alert's answer.
TEST_F(DetectionTest, APresetWithoutQRStaysSoWhateverIsUnderWay) {
  cameras(plain(0xFFFFFFFF));
  auto wallpaper = running();
  wallpaper->metadataOutput()->injectMetadataObjects(
      {std::make_shared<av::MetadataFaceObject>(platform::Rect{0.4, 0.3, 0.2, 0.2})});
  clock_.advance(av::CaptureSession::kFrameInterval);
  wallpaper->metadataOutput()->metadataObjectsCallbackQueue()->sync([] {});  // the gate closed; main to come
  wallpaper->setWallpaperOptions(platform::Dictionary{{"qr", false}});
  clock_.runPending();
  EXPECT_FALSE(wallpaper->isDetactable());

  wallpaper.reset();
  cameras(picture({{testing_support::qrencode("https://example.com/b"), kMiddle}}));
  wallpaper = running();
  nextFrame(*wallpaper);
  ASSERT_TRUE(alert());
  wallpaper->setWallpaperOptions(platform::Dictionary{{"qr", false}});
  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Cancel"));
  EXPECT_FALSE(wallpaper->isDetactable());
  for (int frame = 0; frame < 5; ++frame) nextFrame(*wallpaper);
  EXPECT_EQ(alert(), nullptr);
}

TEST_F(DetectionTest, OpenLinkOpensOnlyWhatTheDeviceCanOpen) {
  for (const char* text : {"ftp://example.com/file", "https://example.com/a b"}) {
    cameras(picture({{testing_support::qrencode(text), kMiddle}}));
    const auto wallpaper = running();
    nextFrame(*wallpaper);
    ASSERT_TRUE(alert()) << text;
    ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Open Link"));
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty()) << text;
    EXPECT_TRUE(wallpaper->isDetactable());
  }
}

}  // namespace
}  // namespace ostrelid_tests
