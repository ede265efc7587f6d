// The application's own camera wallpaper view: QR codes only, one report in three seconds on the
// dispatch clock, the two alerts and "Open", the "qr" option, shakes that swap the cameras, the
// application's life cycle, interruptions, and a device without a camera.

#include <gtest/gtest.h>

#include <cmath>

#include "CodePictures.h"
#include "TestSupport.h"
#include "app/DynamicWall/QRCamera/CameraWallpaper.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/motion/Accelerometer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shared/codes/CameraSwitch.h"

namespace app_tests {
namespace {

using Position = av::CaptureDevicePosition;

constexpr int kWidth = 720, kHeight = 960;
constexpr std::uint32_t kFrontColour = 0xFF2040C0;

class CameraWallpaperTest : public ::testing::Test {
 protected:
  // Dismissing an alert can bring up another one, so the loop runs until none is visible.
  // Otherwise an alert from one test would still be showing when the next test checks `alert()`.
  // The shared application state is then reset.
  ~CameraWallpaperTest() override {
    while (const auto shown = ui::AlertView::visibleAlert()) shown->dismissWithClickedButtonIndex(0, false);
    ui::Application::resetForTesting();
  }

  // The back camera sees the code (centred on white), the front camera a plain colour.
  void cameras(const std::shared_ptr<platform::Image>& code, bool front = true) {
    // With a null `code` the placement list is empty, so the back camera sees a plain picture with
    // no code. Otherwise the code is centred in the 720 by 960 picture.
    const auto back = testing_support::cameraPicture(
        kWidth, kHeight,
        code ? std::vector<testing_support::PlacedCode>{{code, testing_support::centredIn(*code, kWidth, kHeight)}}
             : std::vector<testing_support::PlacedCode>{});
    // The profile maps each camera name to a device path. Passing `front = false` leaves out
    // "Front", which gives a device with one camera, as at the end of the shake test.
    platform::Dictionary entries{{"Back", write("/var/mobile/Media/Camera/back.png", *back)}};
    if (front) {
      const auto plain = platform::Image::fromArgb(
          kWidth, kHeight, std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight, kFrontColour));
      entries.set("Front", write("/var/mobile/Media/Camera/front.png", *plain));
    }
    // Each test that makes a view writes this profile before calling `wallpaper()`.
    root_.writeProfile({{"Cameras", std::move(entries)}});
  }
  // Resolves the device path inside the temporary root and creates its parent folder before
  // writing the PNG. It returns the unresolved device path, because the profile names pictures by
  // their device-side paths.
  static platform::Value write(const std::string& devicePath, const platform::Image& picture) {
    const std::string path = platform::DevicePath::resolve(devicePath);
    platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path));
    EXPECT_TRUE(picture.writePng(path));
    return platform::Value(devicePath);
  }

  // The view is 320 by 568. The "qr" option is set before `setAnimating(true)`, and setting
  // animating is what starts the capture session.
  std::shared_ptr<CameraWallpaper> wallpaper() {
    auto view = CameraWallpaper::create({0, 0, 320, 568});
    view->setWallpaperOptions(platform::Dictionary{{"qr", true}});
    view->setAnimating(true);
    return view;
  }
  // The frames of `seconds` (the output reports on the main queue, which the clock runs).
  void frames(double seconds) {
    // The 1e-9 guard stops rounding from adding a step. For example, `frames(kFrameInterval)`
    // advances once: at t = kFrameInterval the condition fails.
    for (double t = 0; t < seconds - 1e-9; t += av::CaptureSession::kFrameInterval) {
      clock_.advance(av::CaptureSession::kFrameInterval);
    }
  }
  // The shake is delivered off the main queue. Waiting for delivery and then running the pending
  // main-queue work makes the camera swap visible before the test looks.
  void shake() {
    platform::motion::Accelerometer::shared().deliverShake();
    platform::motion::Accelerometer::shared().waitUntilDelivered();
    clock_.runPending();
  }
  static Position cameraInUse(const CameraWallpaper& view) {
    return CameraSwitch::videoInputOf(*view.captureSession())->device()->position();
  }
  static std::shared_ptr<ui::AlertView> alert() { return ui::AlertView::visibleAlert(); }

  // The main queue runs on this manual clock, so frames, reports and throttle times all move only
  // when a test advances it.
  platform::dispatch::ManualClock clock_;
  testing_support::TemporaryDeviceRoot root_;
  // Holds the log lines checked for the logged shake sample and the no-camera message.
  testing_support::ConsoleCapture console_;
};

TEST_F(CameraWallpaperTest, ClassMethodsDescribeTwoPresets) {
  EXPECT_EQ(CameraWallpaper::identifier(), "CameraWallpaper");
  EXPECT_TRUE(CameraWallpaper::colorChangesSignificantly());
  EXPECT_EQ(CameraWallpaper::presetWallpaperOptions(),
            platform::Value(platform::Array{
                platform::Dictionary{{"kSBUIMagicWallpaperThumbnailNameKey", "camera-wallpaper1"}, {"qr", false}},
                platform::Dictionary{{"kSBUIMagicWallpaperThumbnailNameKey", "camera-wallpaper2"}, {"qr", true}}}));
}

// The test steps through 8 * 30 single frames and records the report time each time an alert
// appears. Reports come at the first frame, just after 3 s and just after 6 s. A fourth would need
// more than 9 s, which is past the loop's end.
TEST_F(CameraWallpaperTest, ACodeInViewIsReportedAtMostOnceEveryThreeSeconds) {
  cameras(testing_support::qrencode("https://example.com/every3s"));
  const auto view = wallpaper();
  EXPECT_EQ(view->captureSession()->sessionPreset(), av::CaptureSessionPresetMedium);
  std::vector<double> reports;
  for (int frame = 0; frame < 8 * 30; ++frame) {
    frames(av::CaptureSession::kFrameInterval);
    if (const auto shown = alert()) {
      reports.push_back(*view->previousCapture());
      shown->dismissWithClickedButtonIndex(0, false);
    }
  }
  ASSERT_EQ(reports.size(), 3u);  // at the first frame, about 3 s later and about 6 s later
  EXPECT_NEAR(reports[0], av::CaptureSession::kFrameInterval, 1e-5);
  for (std::size_t i = 1; i < reports.size(); ++i) {
    // Two reports are never closer than `kReportInterval`. They are never further apart than that
    // interval plus one frame, because a report waits for the next frame after the interval ends.
    EXPECT_GE(reports[i] - reports[i - 1], CameraWallpaper::kReportInterval);
    // The first frame at least 3 s on, give or take the clock's rounding of frame times.
    EXPECT_LE(reports[i] - reports[i - 1],
              CameraWallpaper::kReportInterval + av::CaptureSession::kFrameInterval + 1e-5);
  }
}

// The throttle works before the picture is read, not only before the alert. That is why
// `picturesRead()` stays at 1 during the quiet period.
TEST_F(CameraWallpaperTest, NoPictureIsReadInTheThreeSecondsAfterAReport) {
  cameras(testing_support::qrencode("https://example.com/quiet"));
  const auto view = wallpaper();
  frames(av::CaptureSession::kFrameInterval);
  ASSERT_TRUE(alert());
  alert()->dismissWithClickedButtonIndex(0, false);
  const auto& output = *view->metadataOutput();
  EXPECT_EQ(output.picturesRead(), 1u);
  // At 2.9 s plus one frame the report is still less than three seconds old, so no picture is
  // read.
  frames(2.9);
  EXPECT_EQ(output.picturesRead(), 1u) << "read a picture whose code could not be reported";
  frames(0.2);  // three seconds after the report: read, and reported
  EXPECT_EQ(output.picturesRead(), 2u);
  EXPECT_TRUE(alert());
}

TEST_F(CameraWallpaperTest, TheThrottleCountsThreeSecondsOnTheDispatchClock) {
  cameras(nullptr);
  const auto view = wallpaper();
  // With the session stopped, no camera frames reach `captureOutput`.
  view->setAnimating(false);  // the codes are handed in here
  const std::vector<std::shared_ptr<av::MetadataObject>> code = {
      std::make_shared<av::MetadataMachineReadableCodeObject>(av::MetadataObjectTypeQRCode,
                                                              platform::Rect{0.4, 0.4, 0.2, 0.2},
                                                              std::vector<platform::Point>{}, std::string("QR text"))};
  // Scan times in the table are measured from `start`, not from the clock's absolute value.
  const double start = clock_.now();
  const struct {
    double at;
    bool reported;
  } scans[] = {{0, true}, {1, false}, {2.999, false}, {3, true}, {5.5, false}, {6.5, true}, {20, true}};
  for (const auto& scan : scans) {
    // Advances by the difference, so the clock lands exactly on `start + at` whatever the previous
    // scan left it at.
    clock_.advance(start + scan.at - clock_.now());
    view->captureOutput(*view->metadataOutput(), code, av::CaptureConnection{});
    EXPECT_EQ(alert() != nullptr, scan.reported) << "at " << scan.at;
    if (const auto shown = alert()) shown->dismissWithClickedButtonIndex(0, false);
  }
  // A face first in the frame, or a code without text, is no report.
  clock_.advance(10);
  // The clock is 10 s on, so the throttle is not what suppresses these two scans. A face listed
  // before a valid code still gives no alert.
  view->captureOutput(*view->metadataOutput(), {std::make_shared<av::MetadataFaceObject>(platform::Rect{}), code[0]},
                      av::CaptureConnection{});
  view->captureOutput(
      *view->metadataOutput(),
      {std::make_shared<av::MetadataMachineReadableCodeObject>(av::MetadataObjectTypeQRCode, platform::Rect{},
                                                               std::vector<platform::Point>{}, std::nullopt)},
      av::CaptureConnection{});
  EXPECT_EQ(alert(), nullptr);
}

TEST_F(CameraWallpaperTest, ATextThatMakesAURLOffersToOpenItAnyOtherIsShown) {
  const struct {
    const char* text;
    bool url;
  } cases[] = {{"https://example.com/open", true}, {"hello", true}, {"two words", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case writes new pictures and makes a new view; the previous view is released at the end
    // of its iteration.
    cameras(testing_support::qrencode(c.text));
    const auto view = wallpaper();
    frames(av::CaptureSession::kFrameInterval);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), c.text);
    if (c.url) {
      EXPECT_EQ(alert()->title(), "Open link");
      EXPECT_EQ(alert()->buttonTitleAtIndex(0), "Cancel");
      EXPECT_EQ(alert()->buttonTitleAtIndex(1), "Open");
      ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Open"));
      EXPECT_EQ(ui::Application::shared().openedURLs().back(), c.text);
    } else {
      EXPECT_EQ(alert()->title(), "QR");
      EXPECT_EQ(alert()->numberOfButtons(), 1);
      EXPECT_EQ(alert()->buttonTitleAtIndex(0), "OK");
      // The URL count is taken before OK is tapped, so the check shows that OK adds nothing.
      const auto opened = ui::Application::shared().openedURLs().size();
      ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("OK"));
      EXPECT_EQ(ui::Application::shared().openedURLs().size(), opened);
    }
  }
  // "Cancel" opens nothing.
  cameras(testing_support::qrencode("https://example.com/cancelled"));
  const auto view = wallpaper();
  frames(av::CaptureSession::kFrameInterval);
  const auto opened = ui::Application::shared().openedURLs().size();
  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Cancel"));
  EXPECT_EQ(ui::Application::shared().openedURLs().size(), opened);
}

TEST_F(CameraWallpaperTest, OnlyQRCodesAndOnlyWithTheQROption) {
  // An EAN barcode in view raises nothing, because only the QR type is scanned.
  cameras(testing_support::zint("EANX", "590123412345"));
  auto view = wallpaper();
  frames(1);
  EXPECT_EQ(alert(), nullptr);

  // The first view is released before the profile is rewritten and the second view is made.
  view.reset();
  cameras(testing_support::qrencode("https://example.com/option"));
  view = wallpaper();
  // Turning "qr" off drops the metadata output entirely and leaves the session with no outputs.
  view->setWallpaperOptions(platform::Dictionary{{"qr", false}});
  EXPECT_EQ(view->metadataOutput(), nullptr);
  EXPECT_TRUE(view->captureSession()->outputs().empty());
  frames(1);
  EXPECT_EQ(alert(), nullptr);
  // The string "YES" is accepted as a true value. It brings the output back, restricted to QR
  // codes.
  view->setWallpaperOptions(platform::Dictionary{{"qr", "YES"}});
  ASSERT_TRUE(view->metadataOutput());
  EXPECT_EQ(view->metadataOutput()->metadataObjectTypes(), std::vector<std::string>{av::MetadataObjectTypeQRCode});
  frames(av::CaptureSession::kFrameInterval);
  EXPECT_TRUE(alert());
}

TEST_F(CameraWallpaperTest, ShakesSwapTheCamerasWhileTheApplicationIsActive) {
  cameras(nullptr);
  const auto view = wallpaper();
  EXPECT_TRUE(view->isShakeDetectable());  // on from the start
  EXPECT_EQ(cameraInUse(*view), Position::Back);
  shake();
  EXPECT_EQ(cameraInUse(*view), Position::Front);
  // The swap has already finished with `isShaking()` false, so the next shake is looked at again.
  EXPECT_FALSE(view->isShaking());
  shake();
  EXPECT_EQ(cameraInUse(*view), Position::Back);
  EXPECT_TRUE(console_.contains("2.000000, -1.000000, 0.000000"));  // the sample, logged

  // In the background, shake detection and the audio session are both off, and a shake leaves the
  // back camera in place.
  ui::Application::shared().enterBackground();
  EXPECT_FALSE(view->isShakeDetectable());
  EXPECT_FALSE(platform::audio::AudioSession::sharedInstance().isActive());
  shake();
  EXPECT_EQ(cameraInUse(*view), Position::Back);
  ui::Application::shared().enterForeground();
  EXPECT_TRUE(view->isShakeDetectable());
  EXPECT_TRUE(platform::audio::AudioSession::sharedInstance().isActive());
  shake();
  EXPECT_EQ(cameraInUse(*view), Position::Front);
  frames(av::CaptureSession::kFrameInterval);
  // (160, 284) is the centre of the 320 by 568 view at scale 1. After one frame it shows the front
  // camera's plain colour.
  EXPECT_EQ(ui::renderView(*view, 1)->pixel(160, 284), kFrontColour);

  // A device with one camera keeps it, and the next shake is looked at again.
  cameras(nullptr, false);
  const auto single = wallpaper();
  shake();
  EXPECT_EQ(cameraInUse(*single), Position::Back);
  // With no second camera the shake changes nothing and does not leave the view stuck in the
  // shaking state.
  EXPECT_FALSE(single->isShaking());
}

TEST_F(CameraWallpaperTest, AnimationStartsAndStopsTheSessionAndAnInterruptionResumes) {
  cameras(nullptr);
  const auto view = wallpaper();
  EXPECT_TRUE(view->captureSession()->isRunning());
  view->setAnimating(false);
  EXPECT_FALSE(view->captureSession()->isRunning());
  view->setAnimating(true);
  EXPECT_TRUE(view->captureSession()->isRunning());
  ui::Application::shared().enterBackground();
  // Entering the background interrupts the session rather than stopping it.
  EXPECT_TRUE(view->captureSession()->isInterrupted());
  view->setAnimating(true);  // not while interrupted
  ui::Application::shared().enterForeground();
  EXPECT_TRUE(view->captureSession()->isRunning());
}

TEST_F(CameraWallpaperTest, ThePreviewFillsTheViewOnceLaidOut) {
  cameras(nullptr);
  const auto view = wallpaper();
  // Before layout, the preview layer is 320 by 480 and not yet the view's 320 by 568 bounds.
  EXPECT_EQ(view->previewLayer()->frame(), (platform::Rect{0, 0, 320, 480}));
  EXPECT_EQ(view->previewLayer()->videoGravity(), av::LayerVideoGravityResizeAspectFill);
  view->layoutIfNeeded();
  EXPECT_EQ(view->previewLayer()->frame(), view->bounds());
}

TEST_F(CameraWallpaperTest, WithoutACameraItIsBlackAndNeverFails) {
  // An empty "Cameras" dictionary gives a device with no camera at all.
  root_.writeProfile({{"Cameras", platform::Dictionary{}}});
  const auto view = wallpaper();
  EXPECT_TRUE(console_.contains("No video camera on this device!"));
  shake();
  EXPECT_FALSE(view->isShaking());
  // Empty options leave "qr" off.
  view->setWallpaperOptions(platform::Dictionary{});
  frames(1);
  const auto frame = ui::renderView(*view, 1);
  ASSERT_TRUE(frame);
  // Both the centre and a point near the bottom-left corner render opaque black.
  EXPECT_EQ(frame->pixel(160, 284), 0xFF000000u);
  EXPECT_EQ(frame->pixel(2, 560), 0xFF000000u);
}

TEST_F(CameraWallpaperTest, AnAlertOutlivingTheViewOpensNothing) {
  cameras(testing_support::qrencode("https://example.com/late"));
  auto view = wallpaper();
  frames(av::CaptureSession::kFrameInterval);
  ASSERT_TRUE(alert());
  view.reset();
  // Releasing the view leaves no timers pending. Tapping "Open" on the alert that outlived it then
  // opens no URL.
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Open"));
  EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

}  // namespace
}  // namespace app_tests
