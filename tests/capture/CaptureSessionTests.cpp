// Sessions on the manual clock: frame timing, start and stop, camera swaps, interruption.

#include "CaptureFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

namespace capture_tests {
namespace {

// Opaque ARGB colours, each with full alpha.
constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff;

class CaptureSessionTest : public CaptureTest {
 protected:
  // A session reading the default camera, without outputs.
  std::shared_ptr<av::CaptureSession> sessionWithDefaultCamera() {
    auto session = std::make_shared<av::CaptureSession>();
    session->addInput(av::CaptureDeviceInput::deviceInputWithDevice(
        av::CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo)));
    return session;
  }
  static std::uint32_t colourOf(const std::shared_ptr<av::CaptureSession>& session) {
    const auto frame = session->newestFrame();
    // Reads the top-left pixel of the newest frame; with no frame it returns 0, which none of the
    // test colours equals.
    return frame ? frame->pixel(0, 0) : 0;
  }
};

TEST_F(CaptureSessionTest, RunsAtThirtyFramesASecondOnTheClockAndStopsCleanly) {
  backCameraSees(*plain(8, 8, kRed));
  auto session = sessionWithDefaultCamera();
  session->startRunning();
  session->startRunning();  // a second start changes nothing
  EXPECT_TRUE(session->isRunning());
  EXPECT_EQ(session->newestFrame(), nullptr);  // the first picture comes one interval after the start

  // One second at thirty frames a second is 30 intervals, so 30 frames.
  clock_.advance(1.0);
  EXPECT_EQ(session->framesCaptured(), 30u);
  EXPECT_EQ(colourOf(session), kRed);

  session->stopRunning();
  session->stopRunning();
  EXPECT_FALSE(session->isRunning());
  // Stopping cancels the frame timer, so the next second adds no frames.
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  clock_.advance(1.0);
  EXPECT_EQ(session->framesCaptured(), 30u);
  EXPECT_EQ(colourOf(session), kRed);  // the last picture stays
}

TEST_F(CaptureSessionTest, StopWithoutStartAndDestructionWhileRunningLeaveNoTimer) {
  backCameraSees(*plain(8, 8, kRed));
  auto stopped = sessionWithDefaultCamera();
  stopped->stopRunning();
  EXPECT_FALSE(stopped->isRunning());

  auto running = sessionWithDefaultCamera();
  running->startRunning();
  // Dropping the last reference destroys the running session, and its timer goes with it.
  running.reset();
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  clock_.advance(1.0);  // nothing fires into a destroyed session
}

TEST_F(CaptureSessionTest, AFolderOfFramesIsLoopedAtThirtyFramesASecond) {
  // Frames named 0, 1 and 2 are shown in name order, red, green, then blue.
  for (const auto& [name, colour] : {std::pair{"0.png", kRed}, {"1.png", kGreen}, {"2.png", kBlue}}) {
    writePicture(std::string("/var/mobile/Media/Loop/") + name, *plain(4, 4, colour));
  }
  // This name does not end in a picture extension, so the loop holds only three frames.
  writePicture("/var/mobile/Media/Loop/notes.txt.png.bak", *plain(4, 4, 0xffffffff));  // not a picture name
  setCameras({{"Back", "/var/mobile/Media/Loop"}});
  auto session = sessionWithDefaultCamera();
  session->startRunning();
  std::vector<std::uint32_t> seen;
  for (int i = 0; i < 7; ++i) {
    clock_.advance(av::CaptureSession::kFrameInterval);
    seen.push_back(colourOf(session));
  }
  // Seven intervals over three pictures wrap twice and end on the first: red, green, blue, red,
  // green, blue, red.
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kRed, kGreen, kBlue, kRed}));
}

TEST_F(CaptureSessionTest, KeepsOneTimerOnTheFrameGrid) {
  backCameraSees(*plain(4, 4, kRed));
  auto session = sessionWithDefaultCamera();
  session->startRunning();
  clock_.advance(0.5);
  EXPECT_EQ(session->framesCaptured(), 15u);
  // Half a second gives 15 frames, with exactly one timer still pending for the next.
  EXPECT_EQ(clock_.pendingTimers(), 1u);
  // Two half intervals show that frames fall on a fixed grid from the start: the first half adds
  // nothing, and the second reaches the sixteenth point.
  clock_.advance(av::CaptureSession::kFrameInterval / 2);
  EXPECT_EQ(session->framesCaptured(), 15u);
  clock_.advance(av::CaptureSession::kFrameInterval / 2);
  EXPECT_EQ(session->framesCaptured(), 16u);
}

TEST_F(CaptureSessionTest, SwappingCamerasInsideAConfigurationKeepsRunning) {
  setCameras({{"Back", writePicture("/var/mobile/Media/back.png", *plain(4, 4, kRed))},
              {"Front", writePicture("/var/mobile/Media/front.png", *plain(4, 4, kBlue))}});
  const auto devices = av::CaptureDevice::devicesWithMediaType(av::MediaTypeVideo);
  ASSERT_EQ(devices.size(), 2u);
  auto session = std::make_shared<av::CaptureSession>();
  auto back = av::CaptureDeviceInput::deviceInputWithDevice(devices[0]);
  auto front = av::CaptureDeviceInput::deviceInputWithDevice(devices[1]);
  session->addInput(back);
  // A session holds one camera input at a time, so the front camera is refused while the back is
  // in.
  EXPECT_FALSE(session->canAddInput(front));  // one camera at a time
  session->startRunning();
  clock_.advance(av::CaptureSession::kFrameInterval);
  EXPECT_EQ(colourOf(session), kRed);

  session->beginConfiguration();
  session->removeInput(back);
  // Between begin and commit no picture is taken: an interval passes and the count stays at 1.
  clock_.advance(av::CaptureSession::kFrameInterval);  // no picture while configuring
  EXPECT_EQ(session->framesCaptured(), 1u);
  EXPECT_TRUE(session->canAddInput(front));
  session->addInput(front);
  // After the commit the session is still running, and its next frame comes from the front camera.
  session->commitConfiguration();
  clock_.advance(av::CaptureSession::kFrameInterval);
  EXPECT_TRUE(session->isRunning());
  EXPECT_EQ(colourOf(session), kBlue);
  EXPECT_EQ(session->inputs(), (std::vector<std::shared_ptr<av::CaptureInput>>{front}));
}

TEST_F(CaptureSessionTest, InputsAndOutputsAreCheckedBeforeTheyAreAdded) {
  backCameraSees(*plain(4, 4, kRed));
  testing_support::ConsoleCapture console;
  auto session = std::make_shared<av::CaptureSession>();
  auto input = av::CaptureDeviceInput::deviceInputWithDevice(av::CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo));
  // A null input is refused; adding it anyway prints a console line instead of crashing.
  EXPECT_FALSE(session->canAddInput(nullptr));
  session->addInput(nullptr);  // refused with a console line, no crash
  EXPECT_TRUE(console.contains("cannot add the input"));
  session->addInput(input);
  // The same input cannot be added twice.
  EXPECT_FALSE(session->canAddInput(input));

  auto output = std::make_shared<av::CaptureMetadataOutput>();
  auto other = std::make_shared<av::CaptureSession>();
  session->addOutput(output);
  EXPECT_EQ(output->session(), session);
  // An output belongs to one session at a time; removing it frees it for another.
  EXPECT_FALSE(other->canAddOutput(output));  // in a session already
  session->removeOutput(output);
  EXPECT_EQ(output->session(), nullptr);
  EXPECT_TRUE(other->canAddOutput(output));
}

TEST_F(CaptureSessionTest, WithoutACameraASessionRunsAndSeesNothing) {
  setCameras({});
  EXPECT_EQ(av::CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo), nullptr);
  EXPECT_EQ(av::CaptureDeviceInput::deviceInputWithDevice(nullptr), nullptr);
  // With no camera, makeRig gets a null input and adds nothing, so the session has no inputs.
  Rig rig = makeRig(av::CaptureMetadataOutput::allMetadataObjectTypes());
  EXPECT_TRUE(rig.session->inputs().empty());
  // Without an input, no metadata types are available, so asking for all of them yields nothing.
  EXPECT_TRUE(rig.output->availableMetadataObjectTypes().empty());
  rig.session->startRunning();
  advanceFrames(rig, 3);
  EXPECT_TRUE(rig.session->isRunning());
  EXPECT_EQ(rig.session->newestFrame(), nullptr);
  // No input means no frames and no delegate reports, even though the session counts as running.
  EXPECT_EQ(rig.delegate->reportCount(), 0u);
}

TEST_F(CaptureSessionTest, TheBackgroundInterruptsARunningSessionUntilTheForeground) {
  backCameraSees(*plain(4, 4, kRed));
  auto session = sessionWithDefaultCamera();
  std::vector<bool> told;
  // The observer is told true when the session is interrupted and false when it resumes; the token
  // removes it.
  const auto token = session->addInterruptedObserver([&told](bool interrupted) { told.push_back(interrupted); });
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(ui::ApplicationDidEnterBackgroundNotification);  // not running: no interruption
  EXPECT_FALSE(session->isInterrupted());

  session->startRunning();
  clock_.advance(av::CaptureSession::kFrameInterval);
  center.post(ui::ApplicationDidEnterBackgroundNotification);
  EXPECT_TRUE(session->isInterrupted());
  EXPECT_FALSE(session->isRunning());
  // While interrupted the timer does not fire: a whole second adds no frames.
  clock_.advance(1.0);
  EXPECT_EQ(session->framesCaptured(), 1u);

  // The foreground resumes the session, and the frame count continues from 1 to 2.
  center.post(ui::ApplicationWillEnterForegroundNotification);
  EXPECT_FALSE(session->isInterrupted());
  EXPECT_TRUE(session->isRunning());
  clock_.advance(av::CaptureSession::kFrameInterval);
  EXPECT_EQ(session->framesCaptured(), 2u);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));

  session->removeInterruptedObserver(token);
  center.post(ui::ApplicationDidEnterBackgroundNotification);
  // The removed observer is not told about the second interruption.
  EXPECT_EQ(told.size(), 2u);
  session->stopRunning();
  center.post(ui::ApplicationWillEnterForegroundNotification);
  EXPECT_FALSE(session->isRunning());  // stopped while interrupted: stays stopped
}

}  // namespace
}  // namespace capture_tests
