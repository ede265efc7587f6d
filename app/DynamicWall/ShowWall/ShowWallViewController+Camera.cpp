// The demo screen's camera mode: the code-reading views' camera built into the controller. The
// live picture lies under the whole lock screen; codes raise the camera wallpaper's alert; shakes
// swap the cameras.
//
// Threads: the metadata output reports on the serial queue "com.qlx.featurebuild.metadata", where
// the record is made and the gate tested and closed; only the alert goes to the main queue. That
// queue reaches the controller through the detection gate's bridge: its lock is held for each call,
// and the controller's destructor disconnects it (after a call under way has ended), so the queue
// never calls into a controller that has gone, nor makes one go off the main thread. While the gate
// is closed (an alert up) no picture is read. The accelerometer's queue swaps the cameras on the
// session itself (CameraShakeSwap), holding nothing of the controller. The destructor lives here,
// with the gate it disconnects.

#include <algorithm>

#include "app/DynamicWall/ShowWall/ShowWallViewController.h"
#include "platform/capture/CaptureMetadataOutput.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"
#include "shared/codes/BarcodeAlert.h"

ShowWallViewController::~ShowWallViewController() {
  if (gate_) gate_->disconnect();  // waits for a report under way
  shakeSwap_.stop();  // no swap runs on the session from here on
  camera_.tearDown();
  if (lazyScrollView_) lazyScrollView_->setControlDelegate(nullptr);
}

void ShowWallViewController::AddScanView() {
  if (!gate_) {
    gate_ = std::make_shared<DetectionGate>(
        true, [this](av::CaptureOutput&, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                     const av::CaptureConnection&) { captureOutput(objects); });
  }
  gate_->open();
  camera_.setupCaptureSession(gate_);
  previewView_ = std::make_shared<ui::View>(view()->frame());
  view()->insertSubviewBelow(previewView_, spriteView_.get());
  if (const auto& layer = camera_.previewLayer()) {
    layer->setFrame(previewView_->bounds());
    previewView_->layer().addSublayer(layer);
  }
  {
    std::lock_guard lock(barcodesMutex_);
    foundBarcodes_.clear();
    allowedBarcodeTypes_ = ScanSession::acceptedBarcodeTypes();
  }
  auto& center = platform::NotificationCenter::defaultCenter();
  const auto observe = [&center, weak = platform::weakSelf(*this)](const char* name,
                                                                   void (ShowWallViewController::*handler)()) {
    return platform::ObserverToken(center.addObserver(name, [weak, handler](const platform::Notification&) {
      if (const auto self = weak.lock()) (self.get()->*handler)();
    }));
  };
  willEnterForeground_ =
      observe(ui::ApplicationWillEnterForegroundNotification, &ShowWallViewController::applicationWillEnterForeground);
  didEnterBackground_ =
      observe(ui::ApplicationDidEnterBackgroundNotification, &ShowWallViewController::applicationDidEnterBackground);
}

void ShowWallViewController::setupCaptureSession() { camera_.setupCaptureSession(gate_); }

void ShowWallViewController::startRunning() { camera_.startRunning(); }

void ShowWallViewController::stopRunning() { camera_.stopRunning(); }

void ShowWallViewController::applicationWillEnterForeground() { startRunning(); }

void ShowWallViewController::applicationDidEnterBackground() { stopRunning(); }

void ShowWallViewController::captureOutput(const std::vector<std::shared_ptr<av::MetadataObject>>& metadataObjects) {
  if (metadataObjects.empty()) return;
  // Only the picture's first object counts: a face first hides any code behind it.
  const auto code = std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(metadataObjects.front());
  const auto& layer = camera_.previewLayer();
  if (!code || !layer) return;
  const auto barcode = Barcode::processMetadataObject(
      std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(layer->transformedMetadataObjectForMetadataObject(code)));
  // A code without text has nothing to show, open or copy: it counts as no code.
  if (!barcode || !barcode->getBarcodeData()) return;
  const auto types = allowedBarcodeTypes();
  if (std::find(types.begin(), types.end(), barcode->getBarcodeType()) == types.end()) return;
  if (gate_->close()) validBarcodeFound(barcode);
}

void ShowWallViewController::validBarcodeFound(const std::shared_ptr<Barcode>& barcode) {
  {
    std::lock_guard lock(barcodesMutex_);
    foundBarcodes_.push_back(barcode);
  }
  showBarcodeAlert(barcode);
}

void ShowWallViewController::showBarcodeAlert(const std::shared_ptr<Barcode>& barcode) {
  platform::dispatch::mainQueue()->async([weak = platform::weakSelf(*this),
                                          text = barcode->getBarcodeData().value_or("")] {
    if (!weak.lock()) return;
    BarcodeAlert::showBarcodeAlert(text, [weak] {
      if (const auto self = weak.lock()) self->gate_->open();
    });
  });
}

void ShowWallViewController::swapFrontAndBackCameras() { shakeSwap_.swapFrontAndBackCameras(); }

void ShowWallViewController::addMotionFeature() { shakeSwap_.start(camera_.captureSession()); }

void ShowWallViewController::alertViewClickedButtonAtIndex(int buttonIndex) {
  if (gate_) gate_->open();
  if (buttonIndex == 1) startRunning();
}

void ShowWallViewController::settingsChanged(const std::optional<std::vector<std::string>>& types) {
  if (!types) return;
  for (const auto& type : *types) platform::log(type);
  std::lock_guard lock(barcodesMutex_);
  allowedBarcodeTypes_ = *types;
}

std::vector<std::shared_ptr<Barcode>> ShowWallViewController::foundBarcodes() const {
  std::lock_guard lock(barcodesMutex_);
  return foundBarcodes_;
}

std::vector<std::string> ShowWallViewController::allowedBarcodeTypes() const {
  std::lock_guard lock(barcodesMutex_);
  return allowedBarcodeTypes_;
}
