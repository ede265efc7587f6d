#pragma once
// The camera of the code-reading views (the plug-in Ostrelid; the application's demo camera mode
// is the same camera): the device's default camera in a capture session, a preview layer that fills
// itself with the picture (aspect fill), and a metadata output that reports to a delegate on the
// serial queue "com.qlx.featurebuild.metadata". One source compiled into each deliverable that uses
// it (see shared/CMakeLists.txt).
//
//   setupCaptureSession  once; without a camera it logs "No video camera on this device!" and makes
//                        nothing (no session, preview layer or output)
//   startRunning         when not running: the session starts and the output is asked for every
//                        type it offers (codes and faces); then running
//   stopRunning          when running: the session stops
//   camera changes       CameraSwitch on the session, which keeps running
//
// Main thread, but for the delegate, which is told on the metadata queue. The output holds the
// delegate weakly.

#include <memory>
#include <string>
#include <vector>

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureInput.h"
#include "platform/capture/CaptureMetadataOutput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureVideoPreviewLayer.h"

class ScanSession {
 public:
  static constexpr const char* kMetadataQueueLabel = "com.qlx.featurebuild.metadata";
  static constexpr const char* kNoCameraMessage = "No video camera on this device!";

  // The code types the views accept, in this order: QR, PDF417, UPC-E, Aztec, Code 39, Code 39 mod
  // 43, EAN-13, EAN-8, Code 93, Code 128.
  static const std::vector<std::string>& acceptedBarcodeTypes();

  // Builds the session (nothing when it exists already, or when the device has no camera). An input
  // or output that the session refuses is left out without a message.
  void setupCaptureSession(std::weak_ptr<av::CaptureMetadataOutputObjectsDelegate> delegate);
  void startRunning();
  void stopRunning();

  // swapFrontAndBackCameras and setCameraPosition: on the session (CameraSwitch); false when
  // nothing changed (no session, no camera on the other side, or already at that position).
  bool swapFrontAndBackCameras();
  bool setCameraPosition(av::CaptureDevicePosition position);

  const std::shared_ptr<av::CaptureSession>& captureSession() const { return captureSession_; }
  // The camera chosen at set-up and its input (a later camera change does not change them).
  const std::shared_ptr<av::CaptureDevice>& videoDevice() const { return videoDevice_; }
  const std::shared_ptr<av::CaptureDeviceInput>& videoInput() const { return videoInput_; }
  const std::shared_ptr<av::CaptureVideoPreviewLayer>& previewLayer() const { return previewLayer_; }
  const std::shared_ptr<av::CaptureMetadataOutput>& metadataOutput() const { return metadataOutput_; }
  // Whether this object has started the session (and not stopped it since).
  bool running() const { return running_; }

  // Lets the session go: stops it (when running) and forgets it, the preview layer (taken out of
  // its superlayer) and the output.
  void tearDown();

 private:
  std::shared_ptr<av::CaptureSession> captureSession_;  // shared with the preview layer
  std::shared_ptr<av::CaptureDevice> videoDevice_;
  std::shared_ptr<av::CaptureDeviceInput> videoInput_;
  std::shared_ptr<av::CaptureVideoPreviewLayer> previewLayer_;  // shared with the layer tree it is in
  std::shared_ptr<av::CaptureMetadataOutput> metadataOutput_;   // shared with the session
  bool running_ = false;
};
