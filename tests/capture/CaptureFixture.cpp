/*
 * Implements the capture test helpers: a delegate that records each report of metadata objects,
 * together with the name of the thread it came on, under one mutex, and fixture methods that write
 * pictures under the device root, point the profile's cameras at them, assemble a Rig and step the
 * manual clock. makeRig picks the default video device when it is called, so the profile must be
 * written first. advanceFrames drains the rig's queue after each interval, so every report is
 * recorded before the test reads it.
 */
#include "CaptureFixture.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"

namespace capture_tests {

void RecordingDelegate::captureOutput(av::CaptureOutput&, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                                      const av::CaptureConnection&) {
  // The delegate runs on the rig's queue while the test thread reads, so every member takes this
  // lock.
  std::lock_guard lock(mutex_);
  reports_.push_back(objects);
  threadNames_.push_back(platform::dispatch::currentThreadName());
}

std::vector<std::vector<std::shared_ptr<av::MetadataObject>>> RecordingDelegate::reports() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so callers can read it without holding the lock.
  return reports_;
}

std::size_t RecordingDelegate::reportCount() const {
  std::lock_guard lock(mutex_);
  return reports_.size();
}

std::vector<std::pair<std::string, std::string>> RecordingDelegate::lastCodes() const {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::string, std::string>> codes;
  if (reports_.empty()) return codes;
  for (const auto& object : reports_.back()) {
    const auto code = std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(object);
    if (code) codes.emplace_back(code->type(), code->stringValue().value_or("<none>"));
  }
  return codes;
}

std::vector<std::string> RecordingDelegate::threadNames() const {
  std::lock_guard lock(mutex_);
  return threadNames_;
}

std::string CaptureTest::writePicture(const std::string& devicePath, const platform::Image& picture) const {
  const std::string path = platform::DevicePath::resolve(devicePath);
  // Creating the parent folder first lets pictures be written into folders that do not exist yet.
  platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path));
  EXPECT_TRUE(picture.writePng(path)) << path;
  // Returns the device path rather than the resolved one, because profile entries name device
  // paths.
  return devicePath;
}

void CaptureTest::setCameras(platform::Dictionary cameras) const { root_.writeProfile({{"Cameras", std::move(cameras)}}); }

void CaptureTest::backCameraSees(const platform::Image& picture) const {
  setCameras({{"Back", writePicture("/var/mobile/Media/Camera/back.png", picture)}});
}

Rig CaptureTest::makeRig(std::vector<std::string> types) const {
  Rig rig;
  rig.input = av::CaptureDeviceInput::deviceInputWithDevice(av::CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo));
  // Without a camera the input is null and is not added, so the session runs with no input.
  if (rig.input) rig.session->addInput(rig.input);
  rig.output->setMetadataObjectsDelegate(rig.delegate, rig.queue);
  rig.session->addOutput(rig.output);
  rig.output->setMetadataObjectTypes(std::move(types));
  return rig;
}

void CaptureTest::advanceFrames(const Rig& rig, int frames) {
  for (int i = 0; i < frames; ++i) {
    clock_.advance(av::CaptureSession::kFrameInterval);
    // The empty synchronous block returns only after the delegate calls for this frame have run.
    rig.queue->sync([] {});
  }
}

std::shared_ptr<platform::Image> CaptureTest::plain(int w, int h, std::uint32_t argb) {
  // The product is taken in std::size_t so that large sizes do not overflow int before the buffer
  // is allocated.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), argb);
  return platform::Image::fromArgb(w, h, pixels);
}

}  // namespace capture_tests
