#pragma once
// Switching a capture session between the device's back and front cameras, as the camera views do
// (the plug-in Ostrelid, the application's camera views): cameraWithPosition:,
// swapFrontAndBackCameras and setCameraPosition: on the session's camera input. One source
// compiled into each deliverable that uses it (see shared/CMakeLists.txt).
//
// The session is reconfigured in place (between beginConfiguration and commitConfiguration) and
// keeps running. When the device has no camera on the other side, the session keeps the camera it
// has: the swap changes nothing. Any thread (the session's configuration is thread-safe).

#include <memory>

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureInput.h"
#include "platform/capture/CaptureSession.h"

namespace CameraSwitch {

// The first video device facing that way, in the order the device lists them; nullptr when none.
std::shared_ptr<av::CaptureDevice> cameraWithPosition(av::CaptureDevicePosition position);

// The first of the session's inputs whose device takes video; nullptr when it has none.
std::shared_ptr<av::CaptureDeviceInput> videoInputOf(const av::CaptureSession& session);

// Replaces the session's camera input by the camera on the other side (back when the one in use is
// the front camera, else front). False when the session has no camera input or the device no
// camera there; the session is then left as it was.
bool swapFrontAndBackCameras(av::CaptureSession& session);

// The same replacement when the camera in use does not face `position`; nothing (false) when it
// does or when the session has no camera input.
bool setCameraPosition(av::CaptureSession& session, av::CaptureDevicePosition position);

}  // namespace CameraSwitch
