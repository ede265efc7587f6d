/*
 * Filters the metadata types a client asks for, and hands camera pictures, one at a time, to the
 * delegate's queue, where codes are read and delivered with any objects injected for that picture.
 * captureFrame runs on the picture's path and only decides whether to send; process runs on the
 * queue, calls readCodes and then the delegate's captureOutput. mutex_ guards the delegate, queue,
 * types and injected objects, while the atomic busy_ drops pictures that arrive while one is in
 * flight.
 */
#include "platform/capture/CaptureMetadataOutput.h"

#include <algorithm>

#include "platform/capture/CaptureSession.h"
#include "platform/capture/CodeReader.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"

namespace av {

namespace {
bool has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

// Built once on first use; types_ keeps the client's order, not this one.
const std::vector<std::string>& CaptureMetadataOutput::allMetadataObjectTypes() {
  static const std::vector<std::string> types = {
      MetadataObjectTypeFace,       MetadataObjectTypeUPCECode,  MetadataObjectTypeCode39Code,
      MetadataObjectTypeCode39Mod43Code, MetadataObjectTypeEAN13Code, MetadataObjectTypeEAN8Code,
      MetadataObjectTypeCode93Code, MetadataObjectTypeCode128Code, MetadataObjectTypePDF417Code,
      MetadataObjectTypeQRCode,     MetadataObjectTypeAztecCode,
  };
  return types;
}

void CaptureMetadataOutput::setMetadataObjectsDelegate(std::weak_ptr<CaptureMetadataOutputObjectsDelegate> delegate,
                                                       platform::dispatch::QueuePtr queue) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
  queue_ = std::move(queue);
}

std::shared_ptr<CaptureMetadataOutputObjectsDelegate> CaptureMetadataOutput::metadataObjectsDelegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

platform::dispatch::QueuePtr CaptureMetadataOutput::metadataObjectsCallbackQueue() const {
  std::lock_guard lock(mutex_);
  return queue_;
}

std::vector<std::string> CaptureMetadataOutput::availableMetadataObjectTypes() const {
  const auto owner = session();
  // Without a session, or without a video device input among its inputs, no type is available.
  if (!owner) return {};
  for (const auto& input : owner->inputs()) {
    const auto* deviceInput = dynamic_cast<const CaptureDeviceInput*>(input.get());
    if (deviceInput && deviceInput->device()->hasMediaType(MediaTypeVideo)) return allMetadataObjectTypes();
  }
  return {};
}

std::vector<std::string> CaptureMetadataOutput::metadataObjectTypes() const {
  std::lock_guard lock(mutex_);
  return types_;
}

void CaptureMetadataOutput::setMetadataObjectTypes(std::vector<std::string> types) {
  // Unknown types are logged and dropped, repeats dropped silently: {QR, QR, "x"} keeps {QR}; the
  // filtering needs no lock since the full list never changes.
  std::vector<std::string> known;
  for (auto& type : types) {
    if (!has(allMetadataObjectTypes(), type)) {
      platform::log("CaptureMetadataOutput: unsupported type " + type + " left out");
    } else if (!has(known, type)) {
      known.push_back(std::move(type));
    }
  }
  std::lock_guard lock(mutex_);
  types_ = std::move(known);
}

void CaptureMetadataOutput::injectMetadataObjects(std::vector<std::shared_ptr<MetadataObject>> objects) {
  std::lock_guard lock(mutex_);
  for (auto& object : objects) {
    // Null objects are skipped; the rest wait for the next picture that process takes.
    if (object) injected_.push_back(std::move(object));
  }
}

void CaptureMetadataOutput::captureFrame(const std::shared_ptr<platform::Image>& frame, double time,
                                         const CaptureConnection& connection) {
  platform::dispatch::QueuePtr queue;
  std::shared_ptr<CaptureMetadataOutputObjectsDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    // No queue, or neither types nor injected objects: the picture is dropped before the delegate
    // is touched.
    if (!queue_ || (types_.empty() && injected_.empty())) return;
    delegate = delegate_.lock();
    if (!delegate) return;
    queue = queue_;
  }
  if (!delegate->wantsMetadataObjects()) {  // nothing found would be used: the picture goes unread
    std::lock_guard lock(mutex_);
    injected_.clear();  // handed in with this picture
    return;
  }
  delegate.reset();  // held only by the delegate's owner, never by a picture on its way
  // exchange returns the earlier value: true means a picture is in flight, so this one is dropped
  // and injected objects stay for the next.
  if (busy_.exchange(true)) return;  // the previous picture is still on its way: drop this one
  auto self = platform::sharedSelf(*this);
  queue->async([self, frame, time, input = connection.input] {
    // Clearing busy_ in a destructor frees the flag whether process returns early or throws.
    struct Done {  // the next picture may come, however this one ends
      CaptureMetadataOutput& output;
      ~Done() { output.busy_.store(false); }
    } done{*self};
    self->process(frame, time, input);
  });
}

// On the delegate's queue.
void CaptureMetadataOutput::process(const std::shared_ptr<platform::Image>& frame, double time,
                                    const std::shared_ptr<CaptureInput>& input) {
  std::vector<std::string> types;
  std::vector<std::shared_ptr<MetadataObject>> objects;
  std::shared_ptr<CaptureMetadataOutputObjectsDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    delegate = delegate_.lock();
    types = types_;
    // Injected objects of a type not asked for are dropped by the clear below.
    for (auto& object : injected_) {
      if (has(types, object->type())) objects.push_back(std::move(object));
    }
    injected_.clear();
  }
  // The delegate may have stopped wanting objects while the picture waited for the queue.
  if (!delegate || !delegate->wantsMetadataObjects()) return;
  delegate.reset();
  // Counts only pictures actually read, not those dropped above.
  picturesRead_.fetch_add(1);
  for (FoundCode& code : readCodes(*frame, types)) {
    objects.push_back(std::make_shared<MetadataMachineReadableCodeObject>(std::move(code.type), code.bounds,
                                                                          std::move(code.corners),
                                                                          std::move(code.text), time));
  }
  {
    std::lock_guard lock(mutex_);
    // The delegate is fetched again after reading, which may take a while; if it has gone or
    // nothing was found, no call is made.
    delegate = delegate_.lock();
  }
  if (objects.empty() || !delegate) return;
  delegate->captureOutput(*this, objects, CaptureConnection{input, this});
}

}  // namespace av
