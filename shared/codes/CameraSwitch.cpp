/*
 * Finds a session's camera input and replaces it with the device's camera on the other side,
 * inside one configuration change. Both public switches share that replacement and differ only in
 * when they attempt it.
 */
#include "shared/codes/CameraSwitch.h"

namespace CameraSwitch {

namespace {

// Steps of the swap for the camera input found: the other side's camera, in one configuration.
bool replaceWithOtherSide(av::CaptureSession& session, const std::shared_ptr<av::CaptureDeviceInput>& current) {
  // Any position other than front, an unspecified one included, maps to the front camera.
  const auto target = current->device()->position() == av::CaptureDevicePosition::Front
                          ? av::CaptureDevicePosition::Back
                          : av::CaptureDevicePosition::Front;
  const auto replacement = av::CaptureDeviceInput::deviceInputWithDevice(cameraWithPosition(target));
  if (!replacement) return false;  // no camera there: the one in use stays
  // The removal and the addition are bracketed so the session applies them as one change.
  session.beginConfiguration();
  session.removeInput(current);
  session.addInput(replacement);
  session.commitConfiguration();
  return true;
}

}  // namespace

std::shared_ptr<av::CaptureDevice> cameraWithPosition(av::CaptureDevicePosition position) {
  // The first match in the device list's order wins, so a second camera on the same side is never
  // chosen.
  for (const auto& device : av::CaptureDevice::devicesWithMediaType(av::MediaTypeVideo)) {
    if (device->position() == position) return device;
  }
  return nullptr;
}

std::shared_ptr<av::CaptureDeviceInput> videoInputOf(const av::CaptureSession& session) {
  for (const auto& input : session.inputs()) {
    // Inputs that are not device inputs fail the cast and are skipped.
    auto deviceInput = std::dynamic_pointer_cast<av::CaptureDeviceInput>(input);
    if (deviceInput && deviceInput->device()->hasMediaType(av::MediaTypeVideo)) return deviceInput;
  }
  return nullptr;
}

bool swapFrontAndBackCameras(av::CaptureSession& session) {
  const auto current = videoInputOf(session);
  return current && replaceWithOtherSide(session, current);
}

bool setCameraPosition(av::CaptureSession& session, av::CaptureDevicePosition position) {
  const auto current = videoInputOf(session);
  // A camera already facing that way returns false before any reconfiguration.
  return current && current->device()->position() != position && replaceWithOtherSide(session, current);
}

}  // namespace CameraSwitch
