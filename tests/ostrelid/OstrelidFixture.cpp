/*
 * Stages what an Ostrelid wallpaper sees and steps it through time. Camera pictures are written
 * under the device root and listed in the profile, and code pictures and plain pictures are built
 * in memory. Shakes go through the shared accelerometer. Each step that drives the wallpaper ends
 * by running the manual clock's pending work, so whatever reached the main queue has happened by
 * the time the test checks. The destructor closes every alert and drains that work before
 * resetting the application.
 */
#include "OstrelidFixture.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/motion/Accelerometer.h"
#include "platform/ui/Application.h"
#include "shared/codes/CameraSwitch.h"

namespace ostrelid_tests {

// Dismissing the top alert may uncover another, so this loops until alert() returns null; the
// pending work those dismissals queued runs before the reset.
OstrelidTest::~OstrelidTest() {
  while (const auto shown = alert()) shown->dismissWithClickedButtonIndex(0, false);
  clock_.runPending();
  ui::Application::resetForTesting();
}

void OstrelidTest::cameras(const std::shared_ptr<platform::Image>& back,
                           const std::shared_ptr<platform::Image>& front) {
  platform::Dictionary entries;
  // Pairs each key with a pointer to its argument so one loop serves both sides; a null image is
  // skipped, and that side is then left out of the profile.
  const std::pair<const char*, const std::shared_ptr<platform::Image>*> sides[] = {{"Back", &back}, {"Front", &front}};
  for (const auto& [side, image] : sides) {
    if (!*image) continue;
    // The profile keeps the device-side path, such as "/var/mobile/Media/Camera/Back.png", while
    // the file goes to the resolved host path; the folder is made first so that writePng has
    // somewhere to write.
    const std::string devicePath = std::string("/var/mobile/Media/Camera/") + side + ".png";
    platform::fs::createDirectory(platform::fs::deletingLastPathComponent(platform::DevicePath::resolve(devicePath)));
    EXPECT_TRUE((*image)->writePng(platform::DevicePath::resolve(devicePath)));
    entries.set(side, platform::Value(devicePath));
  }
  // Written once after the loop, so a call with both images null still writes an empty Cameras
  // dictionary.
  root_.writeProfile({{"Cameras", std::move(entries)}});
}

std::shared_ptr<platform::Image> OstrelidTest::picture(
    const std::vector<std::pair<std::shared_ptr<platform::Image>, platform::Point>>& codes) {
  std::vector<testing_support::PlacedCode> placed;
  for (const auto& [code, center] : codes) {
    // Turns each centre into a top-left corner: a 200×200 code centred at (360, 480) is placed at
    // (260, 380).
    placed.push_back({code, {center.x - code->pixelWidth() / 2.0, center.y - code->pixelHeight() / 2.0}});
  }
  return testing_support::cameraPicture(kPictureWidth, kPictureHeight, placed);
}

std::shared_ptr<platform::Image> OstrelidTest::plain(std::uint32_t argb) {
  // Every pixel gets the same ARGB value; the count is taken in size_t, 720 × 960 = 691,200
  // pixels.
  return platform::Image::fromArgb(
      kPictureWidth, kPictureHeight,
      std::vector<std::uint32_t>(static_cast<std::size_t>(kPictureWidth) * kPictureHeight, argb));
}

std::shared_ptr<Ostrelid> OstrelidTest::running(bool qr, const char* position) {
  auto wallpaper = Ostrelid::create({0, 0, 320, 568});
  wallpaper->setWallpaperOptions(platform::Dictionary{{"qr", qr}, {"cameraPosition", position}});
  wallpaper->setAnimating(true);
  return wallpaper;
}

void OstrelidTest::nextFrame(const Ostrelid& wallpaper) {
  // The empty sync returns only after the blocks already queued on the metadata callback queue
  // have run, so their hand-off to the main queue is queued before runPending. It is skipped when
  // there is no metadata output.
  clock_.advance(av::CaptureSession::kFrameInterval);
  if (const auto& output = wallpaper.metadataOutput()) output->metadataObjectsCallbackQueue()->sync([] {});
  clock_.runPending();
}

void OstrelidTest::shake() {
  auto& accelerometer = platform::motion::Accelerometer::shared();
  accelerometer.deliverShake();
  // Waits until the motion queue has handled the sample, so whatever it posted to the main queue
  // is there for runPending.
  accelerometer.waitUntilDelivered();
  clock_.runPending();
}

av::CaptureDevicePosition OstrelidTest::cameraInUse(const Ostrelid& wallpaper) {
  // Reports Unspecified when there is no session or the session has no video input.
  const auto input = wallpaper.captureSession() ? CameraSwitch::videoInputOf(*wallpaper.captureSession()) : nullptr;
  return input ? input->device()->position() : av::CaptureDevicePosition::Unspecified;
}

}  // namespace ostrelid_tests
