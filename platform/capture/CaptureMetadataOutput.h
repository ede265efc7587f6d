#pragma once
// A metadata output: finds machine-readable codes in the pictures of its session's camera and
// reports them, with faces handed to it, to its delegate on the delegate's queue.
//
// For each picture of the session (while a delegate, a queue and at least one asked-for type are
// set) the output reads the codes of the asked-for types on the delegate's queue, then, on the
// same queue, tells the delegate the objects found: handed-in objects first, then the codes top
// to bottom and left to right, in the picture's unit square (see MetadataObject.h). A picture
// with nothing to report is not reported. While the delegate's queue is still busy with one
// picture, newer pictures are dropped, as a camera drops late frames. A picture that arrives while
// the delegate wants no objects (wantsMetadataObjects) is not read at all, nor reported.
//
// Types: availableMetadataObjectTypes lists every type this output can report once it is in a
// session with a camera input (empty otherwise): the ten machine-readable code types and faces.
// metadataObjectTypes (empty at first) chooses what is reported; a type this output does not
// know is left out with a console line.
//
// Thread-safe. The delegate is held weakly; the queue strongly.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/capture/CaptureOutput.h"
#include "platform/capture/MetadataObject.h"
#include "platform/dispatch/Dispatch.h"

namespace av {

class CaptureMetadataOutputObjectsDelegate {
 public:
  virtual ~CaptureMetadataOutputObjectsDelegate() = default;
  // The objects found in one picture, never empty; called on the delegate's queue.
  virtual void captureOutput(CaptureOutput& output, const std::vector<std::shared_ptr<MetadataObject>>& metadataObjects,
                             const CaptureConnection& connection) = 0;
  // Whether the objects of a picture taken now would be used. The output asks when a picture
  // arrives (on the session's thread) and again on the delegate's queue just before reading it,
  // and leaves the picture unread while the answer is no: reading codes is the costly part of a
  // camera view. Any thread; keep it quick. The default: always.
  virtual bool wantsMetadataObjects() const { return true; }
};

class CaptureMetadataOutput : public CaptureOutput {
 public:
  CaptureMetadataOutput() = default;

  void setMetadataObjectsDelegate(std::weak_ptr<CaptureMetadataOutputObjectsDelegate> delegate,
                                  platform::dispatch::QueuePtr queue);
  std::shared_ptr<CaptureMetadataOutputObjectsDelegate> metadataObjectsDelegate() const;
  platform::dispatch::QueuePtr metadataObjectsCallbackQueue() const;

  std::vector<std::string> availableMetadataObjectTypes() const;
  std::vector<std::string> metadataObjectTypes() const;
  void setMetadataObjectTypes(std::vector<std::string> types);

  // Objects to report with the next picture, ahead of its codes (there is no face detector: a
  // test hands faces in this way). Kept only if their type is asked for when that picture comes.
  void injectMetadataObjects(std::vector<std::shared_ptr<MetadataObject>> objects);

  // Every type an output can report, in the order of the platform's list.
  static const std::vector<std::string>& allMetadataObjectTypes();

  // Pictures read for codes since the output was made (for tests and measurements).
  std::uint64_t picturesRead() const { return picturesRead_.load(); }

 protected:
  void captureFrame(const std::shared_ptr<platform::Image>& frame, double time,
                    const CaptureConnection& connection) override;

 private:
  void process(const std::shared_ptr<platform::Image>& frame, double time, const std::shared_ptr<CaptureInput>& input);

  mutable std::mutex mutex_;
  std::weak_ptr<CaptureMetadataOutputObjectsDelegate> delegate_;  // observed
  platform::dispatch::QueuePtr queue_;
  std::vector<std::string> types_;
  std::vector<std::shared_ptr<MetadataObject>> injected_;
  std::atomic<bool> busy_{false};  // a picture is on its way through the delegate's queue
  std::atomic<std::uint64_t> picturesRead_{0};
};

}  // namespace av
