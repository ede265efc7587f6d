// What the metadata output reports, when and where.

#include <atomic>
#include <condition_variable>
#include <future>

#include "CaptureFixture.h"

namespace capture_tests {
namespace {

// Every case starts with the back camera showing a picture that holds one QR code, so a running
// session with that camera has one code to find in each picture it reads.
class MetadataOutputTest : public CaptureTest {
 protected:
  void SetUp() override {
    // ASSERT_TRUE fails SetUp if the encoder gives no image, and gtest then skips the case body
    // instead of building a camera picture from a null pointer.
    qr_ = testing_support::qrencode("https://example.com/");
    ASSERT_TRUE(qr_);
    // Places the code at (100, 40) inside a 320 x 240 camera picture and makes that the back
    // camera's view for the whole case.
    backCameraSees(*testing_support::cameraPicture(320, 240, {{qr_, {100, 40}}}));
  }
  std::shared_ptr<platform::Image> qr_;
};

// The available types depend on a camera input. The list is empty for a lone output, and still
// empty once the output is in a session that has no input. It has 11 entries after a video device
// input is added. The loop then checks each expected type by name, so a list of the right size
// with a wrong entry still fails.
TEST_F(MetadataOutputTest, TypesAreAvailableOnlyInASessionWithACamera) {
  auto output = std::make_shared<av::CaptureMetadataOutput>();
  EXPECT_TRUE(output->availableMetadataObjectTypes().empty());
  auto session = std::make_shared<av::CaptureSession>();
  session->addOutput(output);
  EXPECT_TRUE(output->availableMetadataObjectTypes().empty());
  session->addInput(av::CaptureDeviceInput::deviceInputWithDevice(av::CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo)));
  const auto available = output->availableMetadataObjectTypes();
  EXPECT_EQ(available.size(), 11u);
  for (const char* type : {av::MetadataObjectTypeFace, av::MetadataObjectTypeQRCode, av::MetadataObjectTypePDF417Code,
                           av::MetadataObjectTypeUPCECode, av::MetadataObjectTypeAztecCode,
                           av::MetadataObjectTypeCode39Code, av::MetadataObjectTypeCode39Mod43Code,
                           av::MetadataObjectTypeEAN13Code, av::MetadataObjectTypeEAN8Code,
                           av::MetadataObjectTypeCode93Code, av::MetadataObjectTypeCode128Code}) {
    // Streaming the type into the failure message names the type that is missing.
    EXPECT_NE(std::find(available.begin(), available.end(), type), available.end()) << type;
  }
}

// With an empty type list, no report arrives even while pictures are taken. Setting types drops an
// unsupported name with a console line and keeps a duplicate only once. Reports begin with the
// next pictures after that.
TEST_F(MetadataOutputTest, NothingIsReportedUntilTypesAreAsked) {
  Rig rig = makeRig({});
  EXPECT_TRUE(rig.output->metadataObjectTypes().empty());
  rig.session->startRunning();
  advanceFrames(rig, 2);
  EXPECT_EQ(rig.delegate->reportCount(), 0u);

  testing_support::ConsoleCapture console;
  // Three entries go in: an unknown name and the QR type twice. Only a single QR entry is kept.
  rig.output->setMetadataObjectTypes({"org.example.Unknown", av::MetadataObjectTypeQRCode, av::MetadataObjectTypeQRCode});
  EXPECT_EQ(rig.output->metadataObjectTypes(), std::vector<std::string>{av::MetadataObjectTypeQRCode});
  EXPECT_TRUE(console.contains("unsupported type org.example.Unknown"));
  advanceFrames(rig, 2);
  EXPECT_EQ(rig.delegate->reportCount(), 2u);  // one report per picture while the code is in view
}

// A face handed in goes ahead of the detected code in the next report, as index 0 before the code
// at index 1. It is delivered with one picture only, and it is left out altogether once faces are
// no longer among the requested types.
TEST_F(MetadataOutputTest, HandedInFacesComeFirstAndOnlyWhenAsked) {
  Rig rig = makeRig({av::MetadataObjectTypeFace, av::MetadataObjectTypeQRCode});
  rig.session->startRunning();
  rig.output->injectMetadataObjects({std::make_shared<av::MetadataFaceObject>(platform::Rect{0.1, 0.1, 0.2, 0.2}, 7)});
  advanceFrames(rig);
  auto reports = rig.delegate->reports();
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0].size(), 2u);
  const auto face = std::dynamic_pointer_cast<av::MetadataFaceObject>(reports[0][0]);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->faceID(), 7);
  EXPECT_EQ(face->type(), av::MetadataObjectTypeFace);
  EXPECT_TRUE(std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(reports[0][1]));

  advanceFrames(rig);  // handed-in objects come once
  // The second report holds only the code, because the injected face was used up by the first
  // picture.
  EXPECT_EQ(rig.delegate->reports()[1].size(), 1u);

  // The output is narrowed to QR only before the next face is handed in, so that face is dropped
  // even though it came with a picture.
  rig.output->setMetadataObjectTypes({av::MetadataObjectTypeQRCode});
  rig.output->injectMetadataObjects({std::make_shared<av::MetadataFaceObject>(platform::Rect{0, 0, 1, 1})});
  advanceFrames(rig);
  EXPECT_EQ(rig.delegate->reports()[2].size(), 1u);  // faces not asked for: left out
}

// With a plain white picture there is no code to find, so the single report over two pictures
// comes from the injected face alone. The picture without it produces no report.
TEST_F(MetadataOutputTest, AFaceAloneInAPictureWithoutCodesIsReported) {
  // Replaces the back camera's view with a 64 x 48 all-white image before the rig is built, so the
  // fixture's QR picture is not seen.
  setCameras({{"Back", writePicture("/var/mobile/Media/blank.png", *plain(64, 48, 0xffffffff))}});
  Rig rig = makeRig(av::CaptureMetadataOutput::allMetadataObjectTypes());
  rig.session->startRunning();
  rig.output->injectMetadataObjects({std::make_shared<av::MetadataFaceObject>(platform::Rect{0.4, 0.4, 0.2, 0.2})});
  advanceFrames(rig, 2);
  ASSERT_EQ(rig.delegate->reportCount(), 1u);
  EXPECT_EQ(rig.delegate->reports()[0][0]->type(), av::MetadataObjectTypeFace);
}

// While the delegate's queue is busy with one picture, newer pictures are dropped rather than
// piled up behind it.
TEST_F(MetadataOutputTest, PicturesArrivingWhileTheDelegateIsBusyAreDropped) {
  // The delegate records the call first, then blocks inside the callback until open is set. This
  // keeps the callback queue busy with the first picture.
  class BlockingDelegate : public RecordingDelegate {
   public:
    void captureOutput(av::CaptureOutput& output, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                       const av::CaptureConnection& connection) override {
      RecordingDelegate::captureOutput(output, objects, connection);
      std::unique_lock lock(mutex);
      // The predicate form handles a notify sent before the wait begins and spurious wakeups, so
      // the callback returns only once open is true.
      released.wait(lock, [this] { return open; });
    }
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
  };
  auto delegate = std::make_shared<BlockingDelegate>();
  Rig rig = makeRig({av::MetadataObjectTypeQRCode});
  rig.output->setMetadataObjectsDelegate(delegate, rig.queue);
  EXPECT_EQ(rig.output->metadataObjectsDelegate(), delegate);
  EXPECT_EQ(rig.output->metadataObjectsCallbackQueue(), rig.queue);
  rig.session->startRunning();
  // Ten frame intervals pass while the first callback is still blocked. With dropping, only that
  // first call is counted after release.
  clock_.advance(av::CaptureSession::kFrameInterval * 10);  // ten pictures, the first still being told
  {
    // Setting open under the mutex means the waiter cannot check the flag, miss the change and
    // then sleep through the notify.
    std::lock_guard lock(delegate->mutex);
    delegate->open = true;
  }
  delegate->released.notify_all();
  // An empty synchronous block on the same queue returns only after the released callback has
  // finished, so the count read next is settled.
  rig.queue->sync([] {});
  EXPECT_EQ(delegate->reportCount(), 1u);
  // After release, the next picture is reported again: the second report shows that dropping stops
  // once the queue is free.
  advanceFrames(rig);
  EXPECT_EQ(delegate->reportCount(), 2u);
}

// A delegate that wants no objects for a while (a view whose detection gate is closed): its
// pictures are not read at all, and a face handed in with one of them goes with it.
TEST_F(MetadataOutputTest, APictureTheDelegateDoesNotWantIsNotRead) {
  // The flag is atomic so the test thread can flip it while the output reads it through
  // wantsMetadataObjects.
  class Choosy : public RecordingDelegate {
   public:
    bool wantsMetadataObjects() const override { return wants.load(); }
    std::atomic<bool> wants{false};
  };
  Rig rig = makeRig({av::MetadataObjectTypeFace, av::MetadataObjectTypeQRCode});
  auto choosy = std::make_shared<Choosy>();
  rig.output->setMetadataObjectsDelegate(choosy, rig.queue);
  rig.session->startRunning();
  rig.output->injectMetadataObjects({std::make_shared<av::MetadataFaceObject>(platform::Rect{0.1, 0.1, 0.2, 0.2}, 7)});
  advanceFrames(rig, 3);
  // picturesRead stays 0, so unwanted pictures are skipped before any scan, not scanned and then
  // discarded.
  EXPECT_EQ(rig.output->picturesRead(), 0u);
  EXPECT_EQ(choosy->reportCount(), 0u);
  choosy->wants = true;
  advanceFrames(rig, 2);
  // Once the flag is set, each of the next two pictures is read and reported: two reads and two
  // reports.
  EXPECT_EQ(rig.output->picturesRead(), 2u);
  ASSERT_EQ(choosy->reportCount(), 2u);
  EXPECT_EQ(choosy->reports()[0].size(), 1u);  // the code alone: the face went with its picture
  EXPECT_EQ(choosy->lastCodes().front().first, av::MetadataObjectTypeQRCode);
}

// The output keeps no strong reference to its delegate. Dropping the rig's pointer frees the
// delegate even while pictures keep coming, and the getter then returns null.
TEST_F(MetadataOutputTest, AGoneDelegateIsToldNothing) {
  Rig rig = makeRig({av::MetadataObjectTypeQRCode});
  rig.session->startRunning();
  std::weak_ptr<RecordingDelegate> weak = rig.delegate;
  rig.delegate.reset();
  advanceFrames(rig, 2);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(rig.output->metadataObjectsDelegate(), nullptr);
}

// With the main queue as callback queue, the delegate is called only when the test clock runs
// pending main-queue work. The recorded thread name is then "main".
TEST_F(MetadataOutputTest, AMainQueueDelegateIsToldOnTheMainThread) {
  auto delegate = std::make_shared<RecordingDelegate>();
  Rig rig = makeRig({av::MetadataObjectTypeQRCode});
  rig.output->setMetadataObjectsDelegate(delegate, platform::dispatch::mainQueue());
  rig.session->startRunning();
  clock_.advance(av::CaptureSession::kFrameInterval);
  // Runs the work queued by the frame, so the delegate call has happened before the counts are
  // checked.
  clock_.runPending();
  ASSERT_EQ(delegate->reportCount(), 1u);
  EXPECT_EQ(delegate->threadNames()[0], "main");
}

}  // namespace
}  // namespace capture_tests
