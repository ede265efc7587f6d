#pragma once
// Inputs of a capture session. A device input feeds a session with a camera's pictures.

#include <memory>

#include "platform/capture/CaptureDevice.h"

namespace av {

class CaptureInput {
 public:
  virtual ~CaptureInput() = default;
};

class CaptureDeviceInput : public CaptureInput {
 public:
  // An input for the device; nullptr for a null device (the platform's nil with its error).
  static std::shared_ptr<CaptureDeviceInput> deviceInputWithDevice(std::shared_ptr<CaptureDevice> device);
  // initWithDevice: the device must not be null.
  explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}

  const std::shared_ptr<CaptureDevice>& device() const { return device_; }

 private:
  const std::shared_ptr<CaptureDevice> device_;
};

inline std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::deviceInputWithDevice(
    std::shared_ptr<CaptureDevice> device) {
  if (!device) return nullptr;
  return std::make_shared<CaptureDeviceInput>(std::move(device));
}

}  // namespace av
