// The demo screen's camera mode, with cameras of the device profile that see codes drawn by
// qrencode: the preview under the lock screen, the code alerts and their answers, the detection
// gate, faces, the camera swap on a shake, a device with one camera or none, the application's
// background, and what ends with the screen.

#include <gtest/gtest.h>

#include <functional>

#include "CodePictures.h"
#include "TapestraFixture.h"
#include "app/DynamicWall/ShowWall/ShowWallViewController.h"
#include "platform/foundation/DevicePath.h"
#include "platform/motion/Accelerometer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Pasteboard.h"
#include "shared/tables/CreativeWallpapers.h"

namespace app_tests {
namespace {

using Controller = ShowWallViewController;
using platform::motion::Accelerometer;

// The back camera's text in most tests: its alert offers Open Link, and the tests compare the
// application's last opened URL with it.
constexpr const char* kLink = "https://example.com/tapestra";
// Text that the alert offers to copy rather than open, as TextIsOfferedForCopying shows; it is
// also the front camera's text in the swap tests.
constexpr const char* kMail = "mailto:someone@example.com";

class CameraModeTest : public TapestraTest {
 protected:
  // The dismissing loop runs until no alert is visible, and it runs before the base teardown, so
  // no alert raised by a code outlives its test.
  void TearDown() override {
    // The alerts a code raised go with the test.
    while (const auto alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    TapestraTest::TearDown();
  }
  // A device whose back camera sees `backText` as a QR code and whose front camera sees `frontText`
  // (no front camera when null, no camera at all when both are null).
  void launchWithCameras(const char* backText, const char* frontText) {
    // Only cameras with text get a key, so a null text leaves that camera out of the profile and
    // two nulls give a device with no camera.
    platform::Dictionary cameras;
    if (backText) cameras.set("Back", picture("/var/mobile/Media/back.png", backText));
    if (frontText) cameras.set("Front", picture("/var/mobile/Media/front.png", frontText));
    // A 320 x 568 point screen at scale 2; the preview frames checked later are these point sizes.
    root_.writeProfile({{"HardwareModel", "iPhone6,1"},
                        {"SystemVersion", "7.1"},
                        {"ScreenWidth", 320.0},
                        {"ScreenHeight", 568.0},
                        {"ScreenScale", 2.0},
                        {"Cameras", std::move(cameras)}});
    // These folders are made before the relaunch so they already exist when the application starts
    // on the new profile.
    for (const char* folder : {"/var/mobile/Library", "/var/mobile/Documents", "/System/Library/ProceduralWallpaper"})
      platform::fs::createDirectory(root_(folder), true);
    // The relaunch comes after the profile, pictures and folders are written, so the new process
    // sees all of them.
    relaunch();
    // The tab bar is hidden without animation, so the pushed screen covers the whole 320 x 568
    // screen.
    tabs().setTabBarHidden(true, false);
  }
  std::string picture(const std::string& devicePath, const char* text) {
    // EXPECT_TRUE does not stop the test, so a failed encoding is reported and the test still goes
    // on.
    const auto code = testing_support::qrencode(text, 6);
    EXPECT_TRUE(code);
    // The camera picture is 720 x 1280 with the code centred in it, so the code is in view on
    // every frame.
    const auto camera =
        testing_support::cameraPicture(720, 1280, {{code, testing_support::centredIn(*code, 720, 1280)}});
    // The profile keeps the device path, and the PNG is written to the host path it resolves to.
    const std::string path = platform::DevicePath::resolve(devicePath);
    platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path), true);
    EXPECT_TRUE(camera->writePng(path));
    return devicePath;
  }
  // The screen made and pushed; it has appeared (its session started) but taken no picture yet.
  std::shared_ptr<Controller> open(const std::function<void(Controller&)>& beforePush = {}) {
    // The camera wallpaper is added before the push, so the session can start when the screen
    // appears.
    auto controller = std::make_shared<Controller>();
    controller->addWallpaperBackground(CreativeWallpapers::kCamera);
    // The hook runs before the push, so anything it injects is in place before the first frame is
    // taken.
    if (beforePush) beforePush(*controller);
    navigation(0).pushViewController(controller, true);
    // The wait is 0.01 longer than the push animation, so the screen has fully appeared when open
    // returns.
    clock_.advance(ui::NavigationController::kPushDuration + 0.01);
    return controller;
  }
  // One camera picture taken, read on the metadata queue, and the main queue's work done.
  void frame(const Controller& controller) {
    clock_.advance(av::CaptureSession::kFrameInterval);
    // An empty sync block drains the metadata queue, so every detection from this frame has
    // reached the main queue. The step is skipped when there is no output, as on a device without
    // a camera.
    if (const auto& output = controller.metadataOutput()) output->metadataObjectsCallbackQueue()->sync([] {});
    // Main-queue work runs last, which is where an alert for a detected code appears.
    clock_.runPending();
  }
  void shake() {
    Accelerometer::shared().deliverShake();
    Accelerometer::shared().waitUntilDelivered();
    clock_.runPending();
  }
  // Returns the position of the first device input, or Unspecified when the session has none.
  static av::CaptureDevicePosition cameraInUse(const Controller& controller) {
    for (const auto& input : controller.captureSession()->inputs()) {
      if (const auto device = std::dynamic_pointer_cast<av::CaptureDeviceInput>(input))
        return device->device()->position();
    }
    return av::CaptureDevicePosition::Unspecified;
  }
};

// While an alert is up the output reads no pictures at all, not merely raises no alert. After
// Cancel, one frame reads one more picture and brings the second alert.
TEST_F(CameraModeTest, NoPictureIsReadWhileAnAlertIsUp) {
  launchWithCameras(kLink, nullptr);
  const auto controller = open();
  frame(*controller);
  ASSERT_TRUE(ui::AlertView::visibleAlert());
  const auto& output = *controller->metadataOutput();
  const std::uint64_t read = output.picturesRead();
  EXPECT_EQ(read, 1u);
  for (int i = 0; i < 10; ++i) frame(*controller);
  EXPECT_EQ(output.picturesRead(), read) << "pictures read for codes that no alert could show";
  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Cancel"));
  frame(*controller);
  EXPECT_EQ(output.picturesRead(), read + 1);
  EXPECT_TRUE(ui::AlertView::visibleAlert());  // the same code, still in view, raises the next alert
  EXPECT_EQ(controller->foundBarcodes().size(), 2u);
}

// With both cameras present the back camera starts; the preview view lies under the sprite view
// and fills the screen.
TEST_F(CameraModeTest, TheCameraRunsUnderTheLockScreenWhileTheScreenIsShown) {
  launchWithCameras(kLink, kMail);
  const auto controller = open();
  EXPECT_EQ(controller->slideLable()->text(), "> shake to switch");
  const auto subviews = controller->view()->subviews();
  ASSERT_EQ(subviews.size(), 4u);
  EXPECT_EQ(subviews[0], controller->previewView());
  EXPECT_EQ(subviews[1], controller->spriteView());
  EXPECT_EQ(controller->previewView()->frame(), ui::Rect(0, 0, 320, 568));
  ASSERT_TRUE(controller->previewLayer());
  EXPECT_EQ(controller->previewLayer()->superlayer(), &controller->previewView()->layer());
  EXPECT_EQ(controller->previewLayer()->frame(), ui::Rect(0, 0, 320, 568));
  EXPECT_EQ(controller->previewLayer()->videoGravity(), av::LayerVideoGravityResizeAspectFill);
  EXPECT_EQ(controller->allowedBarcodeTypes(), ScanSession::acceptedBarcodeTypes());
  EXPECT_EQ(controller->allowedBarcodeTypes().front(), "org.iso.QRCode");
  EXPECT_EQ(controller->allowedBarcodeTypes().back(), "org.iso.Code128");
  EXPECT_EQ(controller->metadataOutput()->metadataObjectsCallbackQueue()->label(), "com.qlx.featurebuild.metadata");
  EXPECT_TRUE(controller->running());
  EXPECT_TRUE(controller->captureSession()->isRunning());
  EXPECT_EQ(cameraInUse(*controller), av::CaptureDevicePosition::Back);

  // A tap on the lock screen goes back to the list, and leaving must stop both the controller and
  // its session.
  tap(160, 300);  // back to the list: the session stops
  clock_.advance(0.5);
  EXPECT_FALSE(controller->running());
  EXPECT_FALSE(controller->captureSession()->isRunning());
}

// The first frame disarms detection and records one code. Five more frames add nothing. Each
// answer, Open Link or Cancel, rearms detection, so the same code raises the next alert.
TEST_F(CameraModeTest, ALinkRaisesOneAlertAtATimeAndItsAnswerRearmsDetection) {
  launchWithCameras(kLink, nullptr);
  const auto controller = open();
  frame(*controller);
  auto alert = ui::AlertView::visibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Barcode");
  EXPECT_EQ(alert->message(), std::string("Get an URL link: ") + kLink);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "Cancel");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "Open Link");
  EXPECT_FALSE(controller->isDetactable());
  ASSERT_EQ(controller->foundBarcodes().size(), 1u);
  EXPECT_EQ(controller->foundBarcodes()[0]->getBarcodeType(), "org.iso.QRCode");

  for (int i = 0; i < 5; ++i) frame(*controller);
  EXPECT_EQ(controller->foundBarcodes().size(), 1u) << "no further alert while one is up";
  EXPECT_EQ(ui::AlertView::visibleAlert(), alert);

  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Open Link"));
  clock_.runPending();
  EXPECT_TRUE(controller->isDetactable());
  const auto opened = ui::Application::shared().openedURLs();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back(), kLink);

  frame(*controller);  // the same code, still in view, raises the next alert
  EXPECT_EQ(controller->foundBarcodes().size(), 2u);
  ASSERT_TRUE(ui::AlertView::visibleAlert());
  // The console is captured only around the Cancel tap, so "Cancelled" must come from that answer.
  testing_support::ConsoleCapture console;
  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Cancel"));
  EXPECT_TRUE(console.contains("Cancelled"));
  EXPECT_TRUE(controller->isDetactable());
}

TEST_F(CameraModeTest, TextIsOfferedForCopying) {
  launchWithCameras(kMail, nullptr);
  const auto controller = open();
  frame(*controller);
  const auto alert = ui::AlertView::visibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), std::string("Get a Barcode with content: ") + kMail);
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "Copy");
  // Copy fills the general pasteboard and then raises a one-button confirmation.
  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Copy"));
  clock_.runPending();
  EXPECT_EQ(ui::Pasteboard::general().string(), kMail);
  const auto done = ui::AlertView::visibleAlert();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->title(), "Copy Succ");
  EXPECT_EQ(done->message(), "Please feel free to paste to anywhere you want.");
  EXPECT_EQ(done->buttonTitleAtIndex(0), "I Know");
  EXPECT_EQ(done->numberOfButtons(), 1);
}

TEST_F(CameraModeTest, AFaceFirstInAPictureHidesTheCodeBehindIt) {
  launchWithCameras(kLink, nullptr);
  // The face is injected before the push, so it comes first among the first frame's objects. That
  // frame gives no alert and detection stays armed; the next frame, without the face, gives the
  // alert.
  const auto controller = open([](Controller& screen) {
    screen.metadataOutput()->injectMetadataObjects(
        {std::make_shared<av::MetadataFaceObject>(ui::Rect{0.1, 0.1, 0.2, 0.2})});
  });
  frame(*controller);
  EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
  EXPECT_TRUE(controller->isDetactable());
  EXPECT_TRUE(controller->foundBarcodes().empty());
  frame(*controller);
  EXPECT_NE(ui::AlertView::visibleAlert(), nullptr);
}

// A shake swaps cameras even while an alert is up, and the shaking state is off again afterwards.
TEST_F(CameraModeTest, AShakeSwapsTheCamerasEvenWhileAnAlertIsUp) {
  launchWithCameras(kLink, kMail);
  const auto controller = open();
  frame(*controller);
  ASSERT_TRUE(ui::AlertView::visibleAlert());
  testing_support::ConsoleCapture console;
  shake();
  EXPECT_EQ(cameraInUse(*controller), av::CaptureDevicePosition::Front);
  EXPECT_FALSE(controller->isShaking());
  // The shake's sample is logged; the test checks these logged values.
  EXPECT_TRUE(console.contains("2.000000, -1.000000, 0.000000"));
  shake();
  EXPECT_EQ(cameraInUse(*controller), av::CaptureDevicePosition::Back);
  // A sample with a negative x swing is delivered directly and must leave the camera as it is.
  Accelerometer::shared().deliverSample({-2.0, 0, 0});
  Accelerometer::shared().waitUntilDelivered();
  EXPECT_EQ(cameraInUse(*controller), av::CaptureDevicePosition::Back) << "a negative swing is no shake";

  // The third shake leaves the front camera in use, so after Cancel the next alert carries the
  // front camera's text.
  shake();
  ASSERT_TRUE(ui::AlertView::tapButtonOfVisibleAlert("Cancel"));
  frame(*controller);
  const auto alert = ui::AlertView::visibleAlert();
  ASSERT_TRUE(alert) << "the front camera's code";
  EXPECT_EQ(alert->message(), std::string("Get a Barcode with content: ") + kMail);
}

// With only a back camera, a shake finds nothing to swap to: the back input stays and still gives
// pictures.
TEST_F(CameraModeTest, ADeviceWithOneCameraKeepsItOnAShake) {
  launchWithCameras(kLink, nullptr);
  const auto controller = open();
  shake();
  EXPECT_EQ(cameraInUse(*controller), av::CaptureDevicePosition::Back);
  EXPECT_FALSE(controller->isShaking());
  frame(*controller);
  EXPECT_NE(ui::AlertView::visibleAlert(), nullptr) << "the camera still delivers";
}

// The console is captured before the launch, because the no-camera message is written while the
// screen is opened.
TEST_F(CameraModeTest, WithoutACameraTheLockScreenShowsOverBlack) {
  testing_support::ConsoleCapture console;
  launchWithCameras(nullptr, nullptr);
  const auto controller = open();
  EXPECT_TRUE(console.contains("No video camera on this device!"));
  EXPECT_EQ(controller->captureSession(), nullptr);
  EXPECT_EQ(controller->previewLayer(), nullptr);
  ASSERT_TRUE(controller->previewView());
  // Without a session the controller still counts as running, and leaving the screen clears it.
  EXPECT_TRUE(controller->running());
  shake();
  const auto screen = ui::renderScreen();
  ASSERT_TRUE(screen);
  // Black shows behind the lock screen here because no preview layer exists.
  EXPECT_EQ(screen->pixel(20, 60), 0xff000000u) << "black behind the lock screen (below the status bar)";
  tap(160, 300);
  clock_.advance(0.5);
  EXPECT_FALSE(controller->running());
}

TEST_F(CameraModeTest, TheSessionPausesInTheBackground) {
  launchWithCameras(kLink, nullptr);
  const auto controller = open();
  // Entering the background stops the controller; entering the foreground restarts both it and its
  // session.
  ui::Application::shared().enterBackground();
  EXPECT_FALSE(controller->running());
  ui::Application::shared().enterForeground();
  EXPECT_TRUE(controller->running());
  EXPECT_TRUE(controller->captureSession()->isRunning());
}

TEST_F(CameraModeTest, ObserversAccelerometerAndHandlerEndWithTheScreen) {
  launchWithCameras(kLink, kMail);
  auto controller = open();
  // One accelerometer manager is active while the screen lives, and none once it is gone.
  EXPECT_EQ(Accelerometer::shared().activeManagers(), 1u);
  const auto session = controller->captureSession();
  tap(160, 300);
  clock_.advance(0.5);
  // An expired weak pointer shows that nothing else still holds the controller.
  const std::weak_ptr<Controller> gone = controller;
  controller.reset();
  ASSERT_TRUE(gone.expired());
  EXPECT_EQ(Accelerometer::shared().activeManagers(), 0u);
  // After the screen is gone, a shake and a background/foreground cycle must reach nothing of it.
  // The session held by the test must stay stopped.
  shake();
  ui::Application::shared().enterBackground();
  ui::Application::shared().enterForeground();
  EXPECT_FALSE(session->isRunning()) << "no observer of the screen starts it again";
}

}  // namespace
}  // namespace app_tests
