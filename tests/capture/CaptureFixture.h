#pragma once
// A device with cameras from its profile, a manual clock, and a metadata output whose delegate
// records what it is told, for the capture tests.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CodePictures.h"
#include "TestSupport.h"
#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureInput.h"
#include "platform/capture/CaptureMetadataOutput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace capture_tests {

// Records every report, on whatever thread it comes.
class RecordingDelegate : public av::CaptureMetadataOutputObjectsDelegate {
 public:
  void captureOutput(av::CaptureOutput& output, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                     const av::CaptureConnection& connection) override;

  std::vector<std::vector<std::shared_ptr<av::MetadataObject>>> reports() const;
  std::size_t reportCount() const;
  // The codes of the last report as (type, text) pairs; "<none>" for an absent text.
  std::vector<std::pair<std::string, std::string>> lastCodes() const;
  // The queue label each report came on.
  std::vector<std::string> threadNames() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::vector<std::shared_ptr<av::MetadataObject>>> reports_;
  std::vector<std::string> threadNames_;
};

// A session with the default camera (if any), a metadata output asking for `types` and a
// recording delegate on a serial queue.
struct Rig {
  std::shared_ptr<av::CaptureSession> session = std::make_shared<av::CaptureSession>();
  std::shared_ptr<av::CaptureDeviceInput> input;
  std::shared_ptr<av::CaptureMetadataOutput> output = std::make_shared<av::CaptureMetadataOutput>();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  platform::dispatch::QueuePtr queue = platform::dispatch::createSerialQueue("com.example.metadata");
};

class CaptureTest : public ::testing::Test {
 protected:
  // Writes the picture under the device root and returns its device path.
  std::string writePicture(const std::string& devicePath, const platform::Image& picture) const;
  // The profile's "Cameras" entry (the device list follows it).
  void setCameras(platform::Dictionary cameras) const;
  // One back camera seeing the picture.
  void backCameraSees(const platform::Image& picture) const;

  Rig makeRig(std::vector<std::string> types) const;
  // Moves the clock by `frames` frame intervals, one at a time, letting the delegate's queue
  // finish each picture.
  void advanceFrames(const Rig& rig, int frames = 1);

  // A picture of `w` x `h` pixels in one colour.
  static std::shared_ptr<platform::Image> plain(int w, int h, std::uint32_t argb);

  testing_support::TemporaryDeviceRoot root_;
  platform::dispatch::ManualClock clock_;
};

}  // namespace capture_tests
