#include "shared/codes/DetectionGate.h"

#include <cmath>

#include "platform/dispatch/Dispatch.h"

bool DetectionGate::isOpen() const {
  if (!open_.load()) return false;
  const double length = closedFor_.load();
  // The application's view's rule: less than the length away (either way) is still closed.
  return !(length > 0 && std::abs(platform::dispatch::now() - closedAt_.load()) < length);
}

bool DetectionGate::close() { return open_.exchange(false); }

void DetectionGate::closeFor(double seconds) {
  closedAt_ = platform::dispatch::now();
  closedFor_ = seconds;
}

void DetectionGate::setWanted(bool wanted) {
  wanted_ = wanted;
  open_ = wanted;
}

void DetectionGate::disconnect() {
  std::lock_guard lock(bridge_);  // waits for a call under way
  handler_ = nullptr;
}

void DetectionGate::captureOutput(av::CaptureOutput& output,
                                  const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                                  const av::CaptureConnection& connection) {
  if (!isOpen()) return;  // closed: the picture is dropped
  std::lock_guard lock(bridge_);
  if (handler_) handler_(output, objects, connection);
}
