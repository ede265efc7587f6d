// The camera itself: what the wallpaper shows, the camera chosen by the preset and swapped by
// shakes, starting and stopping once, the application's background, a device without a camera,
// and what the wallpaper leaves behind when it goes.

#include "OstrelidFixture.h"
#include "platform/capture/CaptureMetadataOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace ostrelid_tests {
namespace {

using Position = av::CaptureDevicePosition;

constexpr std::uint32_t kBackColour = 0xFFC03020;
constexpr std::uint32_t kFrontColour = 0xFF2040C0;

class CameraTest : public OstrelidTest {
 protected:
  // Both cameras, each seeing a colour of its own.
  void twoCameras() { cameras(plain(kBackColour), plain(kFrontColour)); }
};

TEST_F(CameraTest, TheWallpaperShowsTheCamerasPictureAcrossItsFrame) {
  twoCameras();
  const auto wallpaper = running();
  EXPECT_EQ(wallpaper->className(), "Ostrelid");
  EXPECT_EQ(wallpaper->view().get(), wallpaper.get());
  EXPECT_EQ(wallpaper->delegate(), nullptr);  // no delegate is kept
  springboard::SBFProceduralWallpaperDelegate host;
  wallpaper->setDelegate(&host);
  EXPECT_EQ(wallpaper->delegate(), nullptr);
  ASSERT_EQ(wallpaper->subviews().size(), 1u);
  EXPECT_EQ(wallpaper->subviews().front(), wallpaper->previewView());
  EXPECT_EQ(wallpaper->previewView()->frame(), (platform::Rect{0, 0, 320, 568}));
  EXPECT_EQ(wallpaper->previewLayer()->frame(), wallpaper->previewView()->bounds());
  EXPECT_EQ(wallpaper->previewLayer()->videoGravity(), av::LayerVideoGravityResizeAspectFill);
  EXPECT_EQ(wallpaper->allowedBarcodeTypes(),
            (std::vector<std::string>{"org.iso.QRCode", "org.iso.PDF417", "org.gs1.UPC-E", "org.iso.Aztec",
                                      "org.iso.Code39", "org.iso.Code39Mod43", "org.gs1.EAN-13", "org.gs1.EAN-8",
                                      "com.intermec.Code93", "org.iso.Code128"}));
  EXPECT_EQ(wallpaper->metadataOutput()->metadataObjectsCallbackQueue()->label(), "com.qlx.featurebuild.metadata");

  nextFrame(*wallpaper);
  const auto frame = ui::renderView(*wallpaper, 1);
  ASSERT_TRUE(frame);
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{160, 284}, std::pair{317, 565}}) {
    EXPECT_EQ(frame->pixel(x, y), kBackColour) << x << "," << y;
  }
}

TEST_F(CameraTest, EveryShakeSwapsTheCameraOfTheRunningSession) {
  twoCameras();
  const auto fresh = Ostrelid::create({0, 0, 320, 568});
  shake();  // detection opens with the animation only
  EXPECT_EQ(cameraInUse(*fresh), Position::Back);

  const auto wallpaper = running();
  const auto session = wallpaper->captureSession();
  EXPECT_EQ(cameraInUse(*wallpaper), Position::Back);
  shake();
  EXPECT_EQ(cameraInUse(*wallpaper), Position::Front);
  EXPECT_FALSE(wallpaper->shakeDetector().isShaking());
  shake();
  EXPECT_EQ(cameraInUse(*wallpaper), Position::Back);
  EXPECT_EQ(wallpaper->captureSession(), session);
  EXPECT_TRUE(session->isRunning());
  // The camera chosen at set-up stays the recorded one.
  EXPECT_EQ(wallpaper->videoDevice()->position(), Position::Back);

  // The picture follows the camera.
  shake();
  nextFrame(*wallpaper);
  EXPECT_EQ(ui::renderView(*wallpaper, 1)->pixel(160, 284), kFrontColour);

  // Not animating: no shake is looked at.
  wallpaper->setAnimating(false);
  shake();
  EXPECT_EQ(cameraInUse(*wallpaper), Position::Front);
}

TEST_F(CameraTest, OptionsChooseTheCameraAndTheGate) {
  twoCameras();
  const struct {
    platform::Value options;
    Position camera;
    bool detectable;
  } cases[] = {
      {platform::Dictionary{{"qr", true}, {"cameraPosition", "front"}}, Position::Front, true},
      {platform::Dictionary{{"qr", false}, {"cameraPosition", "back"}}, Position::Back, false},
      {platform::Dictionary{{"qr", "YES"}, {"cameraPosition", "Front"}}, Position::Back, true},  // exact names only
      {platform::Dictionary{{"qr", 0}, {"cameraPosition", "side"}}, Position::Back, false},
      {platform::Dictionary{}, Position::Back, false},
      {platform::Value(), Position::Back, false},
  };
  for (const auto& c : cases) {
    const auto wallpaper = Ostrelid::create({0, 0, 320, 568});
    wallpaper->setCameraPosition(Position::Front);  // start from the other side each time
    wallpaper->setWallpaperOptions(c.options);
    EXPECT_EQ(cameraInUse(*wallpaper), c.camera);
    EXPECT_EQ(wallpaper->isDetactable(), c.detectable);
  }
}

TEST_F(CameraTest, TheCameraInUseOrAMissingOneChangesNothing) {
  twoCameras();
  auto wallpaper = running();
  const auto input = wallpaper->captureSession()->inputs();
  wallpaper->setCameraPosition(Position::Back);
  EXPECT_EQ(wallpaper->captureSession()->inputs(), input);  // the same input object

  // A device with a back camera only: swaps and the front preset keep it, and the window closes.
  wallpaper.reset();
  cameras(plain(kBackColour));
  wallpaper = running(true, "front");
  EXPECT_EQ(cameraInUse(*wallpaper), Position::Back);
  shake();
  EXPECT_EQ(cameraInUse(*wallpaper), Position::Back);
  EXPECT_FALSE(wallpaper->shakeDetector().isShaking());
  EXPECT_EQ(wallpaper->cameraWithPosition(Position::Front), nullptr);
  nextFrame(*wallpaper);
  EXPECT_EQ(ui::renderView(*wallpaper, 1)->pixel(160, 284), kBackColour);
}

TEST_F(CameraTest, StartAndStopActOnceEach) {
  twoCameras();
  const auto wallpaper = Ostrelid::create({0, 0, 320, 568});
  EXPECT_FALSE(wallpaper->running());
  wallpaper->stopRunning();  // without a start: nothing
  nextFrame(*wallpaper);
  EXPECT_EQ(wallpaper->captureSession()->framesCaptured(), 0u);
  EXPECT_TRUE(wallpaper->metadataOutput()->metadataObjectTypes().empty());  // asked for at the start

  wallpaper->startRunning();
  EXPECT_TRUE(wallpaper->running());
  EXPECT_EQ(wallpaper->metadataOutput()->metadataObjectTypes(), av::CaptureMetadataOutput::allMetadataObjectTypes());
  // A second start does not reach the session: stopped behind the wallpaper's back, it stays so.
  wallpaper->captureSession()->stopRunning();
  wallpaper->startRunning();
  EXPECT_FALSE(wallpaper->captureSession()->isRunning());
  wallpaper->stopRunning();
  EXPECT_FALSE(wallpaper->running());
  wallpaper->startRunning();
  EXPECT_TRUE(wallpaper->captureSession()->isRunning());
}

TEST_F(CameraTest, TheBackgroundStopsTheSessionAndComingBackStartsIt) {
  twoCameras();
  const auto wallpaper = running();
  ui::Application::shared().enterBackground();
  EXPECT_FALSE(wallpaper->running());
  EXPECT_FALSE(wallpaper->captureSession()->isRunning());
  ui::Application::shared().enterForeground();
  EXPECT_TRUE(wallpaper->running());
  EXPECT_TRUE(wallpaper->captureSession()->isRunning());
}

TEST_F(CameraTest, WithoutACameraTheWallpaperIsBlackAndStillAnswers) {
  cameras(nullptr);
  const auto wallpaper = running();
  EXPECT_TRUE(console_.contains("No video camera on this device!"));
  EXPECT_EQ(wallpaper->captureSession(), nullptr);
  EXPECT_EQ(wallpaper->previewLayer(), nullptr);
  EXPECT_EQ(wallpaper->metadataOutput(), nullptr);
  EXPECT_TRUE(wallpaper->running());
  shake();
  EXPECT_FALSE(wallpaper->shakeDetector().isShaking());
  wallpaper->setWallpaperOptions(platform::Dictionary{{"qr", true}, {"cameraPosition", "front"}});
  ui::Application::shared().enterBackground();
  ui::Application::shared().enterForeground();
  nextFrame(*wallpaper);
  const auto frame = ui::renderView(*wallpaper, 1);
  ASSERT_TRUE(frame);
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{160, 284}, std::pair{317, 565}}) {
    EXPECT_EQ(frame->pixel(x, y), 0xFF000000u) << x << "," << y;
  }
  wallpaper->setAnimating(false);
  EXPECT_FALSE(wallpaper->running());
}

TEST_F(CameraTest, AWallpaperThatGoesLeavesNothingRunning) {
  cameras(picture({{testing_support::qrencode("https://example.com/gone"), {360, 480}}}));
  auto wallpaper = running();
  const auto output = wallpaper->metadataOutput();
  const std::weak_ptr<av::CaptureSession> session = wallpaper->captureSession();
  clock_.advance(av::CaptureSession::kFrameInterval);  // a frame on its way through the metadata queue
  wallpaper.reset();
  output->metadataObjectsCallbackQueue()->sync([] {});
  clock_.runPending();
  EXPECT_EQ(alert(), nullptr);  // the frame found no wallpaper to show it
  EXPECT_TRUE(session.expired());
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  ui::Application::shared().enterBackground();  // its observers are gone with it
  ui::Application::shared().enterForeground();
  clock_.advance(1);
}

}  // namespace
}  // namespace ostrelid_tests
