/*
 * Owns the camera pipeline of the code views. One setup builds a session with the default camera,
 * a preview layer and a metadata output that reports to a delegate on a serial queue. Start and
 * stop then toggle the session, and tearDown releases it. The running flag guards start and stop
 * against repeated calls, and camera switching needs the session built by setup.
 */
#include "shared/codes/ScanSession.h"

#include "platform/foundation/Log.h"
#include "shared/codes/CameraSwitch.h"

const std::vector<std::string>& ScanSession::acceptedBarcodeTypes() {
  static const std::vector<std::string> types = {
      av::MetadataObjectTypeQRCode,      av::MetadataObjectTypePDF417Code, av::MetadataObjectTypeUPCECode,
      av::MetadataObjectTypeAztecCode,   av::MetadataObjectTypeCode39Code, av::MetadataObjectTypeCode39Mod43Code,
      av::MetadataObjectTypeEAN13Code,   av::MetadataObjectTypeEAN8Code,   av::MetadataObjectTypeCode93Code,
      av::MetadataObjectTypeCode128Code,
  };
  return types;
}

void ScanSession::setupCaptureSession(std::weak_ptr<av::CaptureMetadataOutputObjectsDelegate> delegate) {
  // A second call keeps the existing session and ignores the new delegate.
  if (captureSession_) return;
  videoDevice_ = av::CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo);
  if (!videoDevice_) {
    platform::log(kNoCameraMessage);
    return;
  }
  captureSession_ = std::make_shared<av::CaptureSession>();
  videoInput_ = std::make_shared<av::CaptureDeviceInput>(videoDevice_);
  if (captureSession_->canAddInput(videoInput_)) captureSession_->addInput(videoInput_);

  previewLayer_ = std::make_shared<av::CaptureVideoPreviewLayer>(captureSession_);
  previewLayer_->setVideoGravity(av::LayerVideoGravityResizeAspectFill);

  metadataOutput_ = std::make_shared<av::CaptureMetadataOutput>();
  metadataOutput_->setMetadataObjectsDelegate(std::move(delegate),
                                              platform::dispatch::createSerialQueue(kMetadataQueueLabel));
  // A refused output is left out, so the delegate gets no calls.
  if (captureSession_->canAddOutput(metadataOutput_)) captureSession_->addOutput(metadataOutput_);
}

void ScanSession::startRunning() {
  if (running_) return;
  if (captureSession_) captureSession_->startRunning();
  // Asks for every type the output makes available, not only acceptedBarcodeTypes.
  if (metadataOutput_) metadataOutput_->setMetadataObjectTypes(metadataOutput_->availableMetadataObjectTypes());
  running_ = true;
}

void ScanSession::stopRunning() {
  if (!running_) return;
  if (captureSession_) captureSession_->stopRunning();
  running_ = false;
}

bool ScanSession::swapFrontAndBackCameras() {
  return captureSession_ && CameraSwitch::swapFrontAndBackCameras(*captureSession_);
}

bool ScanSession::setCameraPosition(av::CaptureDevicePosition position) {
  return captureSession_ && CameraSwitch::setCameraPosition(*captureSession_, position);
}

void ScanSession::tearDown() {
  stopRunning();
  if (previewLayer_) {
    previewLayer_->removeFromSuperlayer();
    previewLayer_.reset();
  }
  // videoDevice_ and videoInput_ are kept. Because captureSession_ is cleared, a later
  // setupCaptureSession builds everything anew.
  captureSession_.reset();
  metadataOutput_.reset();
}
