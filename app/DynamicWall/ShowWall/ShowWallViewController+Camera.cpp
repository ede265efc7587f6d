// The demo screen's camera mode: the camera wallpaper's camera view built into the controller.
// The live picture lies under the whole lock screen; codes raise the camera wallpaper's alerts;
// shakes swap the cameras.
//
// Threads: the metadata output reports on the serial queue "com.qlx.featurebuild.metadata", where
// the record is made and the gate tested and closed; only the alert goes to the main queue. The
// accelerometer's samples arrive on the controller's operation queue, which swaps the cameras
// itself. Both queues reach the controller through the bridge: its lock is held for each call, and
// the controller's destructor clears it (after a call under way has ended), so neither queue ever
// calls into a controller that has gone, nor makes one go off the main thread.

#include <algorithm>

#include "app/DynamicWall/ShowWall/ShowWallViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Pasteboard.h"

struct ShowWallViewController::QueueBridge : av::CaptureMetadataOutputObjectsDelegate {
  std::mutex mutex;
  ShowWallViewController* controller = nullptr;  // not owned; cleared by the controller's destructor

  // Runs `call` with the controller while it lives.
  template <typename Call>
  void withController(Call&& call) {
    std::lock_guard lock(mutex);
    if (controller) call(*controller);
  }

  void captureOutput(av::CaptureOutput&, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                     const av::CaptureConnection&) override {
    withController([&objects](ShowWallViewController& c) { c.captureOutput(objects); });
  }
};

namespace {

constexpr double kAccelerometerUpdateInterval = 0.1;
constexpr double kShakeThreshold = 1.5;  // g, compared with each signed component

}  // namespace

const std::vector<std::string>& ShowWallViewController::defaultBarcodeTypes() {
  static const std::vector<std::string> types{av::MetadataObjectTypeQRCode,     av::MetadataObjectTypePDF417Code,
                                              av::MetadataObjectTypeUPCECode,   av::MetadataObjectTypeAztecCode,
                                              av::MetadataObjectTypeCode39Code, av::MetadataObjectTypeCode39Mod43Code,
                                              av::MetadataObjectTypeEAN13Code,  av::MetadataObjectTypeEAN8Code,
                                              av::MetadataObjectTypeCode93Code, av::MetadataObjectTypeCode128Code};
  return types;
}

ShowWallViewController::~ShowWallViewController() {
  if (bridge_) {
    std::lock_guard lock(bridge_->mutex);  // waits for a call from a queue under way
    bridge_->controller = nullptr;
  }
  if (motionManager_) motionManager_->stopAccelerometerUpdates();
  if (lazyScrollView_) lazyScrollView_->setControlDelegate(nullptr);
}

void ShowWallViewController::AddScanView() {
  isDetactable_ = true;
  setupCaptureSession();
  previewView_ = std::make_shared<ui::View>(view()->frame());
  view()->insertSubviewBelow(previewView_, spriteView_.get());
  if (previewLayer_) {
    previewLayer_->setFrame(previewView_->bounds());
    previewView_->layer().addSublayer(previewLayer_);
  }
  {
    std::lock_guard lock(barcodesMutex_);
    foundBarcodes_.clear();
    allowedBarcodeTypes_ = defaultBarcodeTypes();
  }
  auto& center = platform::NotificationCenter::defaultCenter();
  const auto observe = [&center, weak = weakSelf()](const char* name, void (ShowWallViewController::*handler)()) {
    return platform::ObserverToken(center.addObserver(name, [weak, handler](const platform::Notification&) {
      if (const auto self = weak.lock()) (self.get()->*handler)();
    }));
  };
  willEnterForeground_ =
      observe(ui::ApplicationWillEnterForegroundNotification, &ShowWallViewController::applicationWillEnterForeground);
  didEnterBackground_ =
      observe(ui::ApplicationDidEnterBackgroundNotification, &ShowWallViewController::applicationDidEnterBackground);
}

void ShowWallViewController::setupCaptureSession() {
  if (captureSession_) return;
  videoDevice_ = av::CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo);
  if (!videoDevice_) {
    platform::log("No video camera on this device!");
    return;
  }
  captureSession_ = std::make_shared<av::CaptureSession>();
  videoInput_ = std::make_shared<av::CaptureDeviceInput>(videoDevice_);
  if (captureSession_->canAddInput(videoInput_)) captureSession_->addInput(videoInput_);
  previewLayer_ = std::make_shared<av::CaptureVideoPreviewLayer>(captureSession_);
  previewLayer_->setVideoGravity(av::LayerVideoGravityResizeAspectFill);
  metadataOutput_ = std::make_shared<av::CaptureMetadataOutput>();
  metadataQueue_ = platform::dispatch::createSerialQueue(kMetadataQueueLabel);
  if (!bridge_) {
    bridge_ = std::make_shared<QueueBridge>();
    bridge_->controller = this;
  }
  metadataOutput_->setMetadataObjectsDelegate(bridge_, metadataQueue_);
  if (captureSession_->canAddOutput(metadataOutput_)) captureSession_->addOutput(metadataOutput_);
}

void ShowWallViewController::startRunning() {
  if (running_) return;
  if (captureSession_) captureSession_->startRunning();
  if (metadataOutput_) metadataOutput_->setMetadataObjectTypes(metadataOutput_->availableMetadataObjectTypes());
  running_ = true;
}

void ShowWallViewController::stopRunning() {
  if (!running_) return;
  if (captureSession_) captureSession_->stopRunning();
  running_ = false;
}

void ShowWallViewController::applicationWillEnterForeground() { startRunning(); }

void ShowWallViewController::applicationDidEnterBackground() { stopRunning(); }

void ShowWallViewController::captureOutput(const std::vector<std::shared_ptr<av::MetadataObject>>& metadataObjects) {
  if (metadataObjects.empty()) return;
  // Only the picture's first object counts: a face first hides any code behind it.
  const auto code = std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(metadataObjects.front());
  if (!code || !previewLayer_) return;
  const auto transformed = std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(
      previewLayer_->transformedMetadataObjectForMetadataObject(code));
  const auto barcode = Barcode::processMetadataObject(transformed);
  if (!barcode) return;
  const auto types = allowedBarcodeTypes();
  if (std::find(types.begin(), types.end(), barcode->getBarcodeType()) == types.end()) return;
  bool open = true;
  if (isDetactable_.compare_exchange_strong(open, false)) validBarcodeFound(barcode);
}

void ShowWallViewController::validBarcodeFound(const std::shared_ptr<Barcode>& barcode) {
  {
    std::lock_guard lock(barcodesMutex_);
    foundBarcodes_.push_back(barcode);
  }
  showBarcodeAlert(barcode);
}

void ShowWallViewController::showBarcodeAlert(const std::shared_ptr<Barcode>& barcode) {
  platform::dispatch::mainQueue()->async([weak = weakSelf(), barcode] {
    if (const auto self = weak.lock()) self->presentBarcodeAlert(*barcode);
  });
}

void ShowWallViewController::presentBarcodeAlert(const Barcode& barcode) {
  const auto data = barcode.getBarcodeData();
  if (!data) {
    // A code whose content is no text has nothing to show, open or copy: detection goes on.
    isDetactable_ = true;
    return;
  }
  const bool link = data->find("://") != std::string::npos;
  const std::string message = (link ? "Get an URL link: " : "Get a Barcode with content: ") + *data;
  ui::AlertView::showWithTitle("Barcode", message, std::string("Cancel"), {link ? "Open Link" : "Copy"},
                               [weak = weakSelf(), text = *data](ui::AlertView& alert, int index) {
                                 if (const auto self = weak.lock()) self->isDetactable_ = true;
                                 if (index == alert.cancelButtonIndex()) {
                                   platform::log("Cancelled");
                                   return;
                                 }
                                 const auto title = alert.buttonTitleAtIndex(index);
                                 if (title == "Open Link") {
                                   auto& application = ui::Application::shared();
                                   if (application.canOpenURL(text)) application.openURL(text);
                                 } else if (title == "Copy") {
                                   ui::Pasteboard::general().setString(text);
                                   ui::AlertView::showWithTitle("Copy Succ",
                                                                "Please feel free to paste to anywhere you want.",
                                                                std::string("I Know"), {});
                                 }
                               });
}

std::shared_ptr<av::CaptureDevice> ShowWallViewController::cameraWithPosition(av::CaptureDevicePosition position) {
  for (const auto& device : av::CaptureDevice::devicesWithMediaType(av::MediaTypeVideo)) {
    if (device->position() == position) return device;
  }
  return nullptr;
}

void ShowWallViewController::swapFrontAndBackCameras() {
  if (captureSession_) {
    for (const auto& input : captureSession_->inputs()) {
      const auto current = std::dynamic_pointer_cast<av::CaptureDeviceInput>(input);
      if (!current || !current->device()->hasMediaType(av::MediaTypeVideo)) continue;
      const auto target = current->device()->position() == av::CaptureDevicePosition::Front
                              ? av::CaptureDevicePosition::Back
                              : av::CaptureDevicePosition::Front;
      // A device with one camera keeps it: the session is not left without a picture.
      if (const auto replacement = av::CaptureDeviceInput::deviceInputWithDevice(cameraWithPosition(target))) {
        captureSession_->beginConfiguration();
        captureSession_->removeInput(current);
        captureSession_->addInput(replacement);
        captureSession_->commitConfiguration();
      }
      break;
    }
  }
  isShaking_ = false;
}

void ShowWallViewController::addMotionFeature() {
  isShaking_ = false;
  isShakeDetectable_ = true;
  if (!bridge_) {
    bridge_ = std::make_shared<QueueBridge>();
    bridge_->controller = this;
  }
  motionManager_ = std::make_shared<platform::motion::MotionManager>();
  motionManager_->setAccelerometerUpdateInterval(kAccelerometerUpdateInterval);
  queue_ = std::make_shared<platform::dispatch::OperationQueue>();
  motionManager_->startAccelerometerUpdatesToQueue(
      queue_, [bridge = bridge_](const std::optional<platform::motion::AccelerometerData>& data,
                                 const std::optional<platform::motion::MotionError>& error) {
        bridge->withController([&](ShowWallViewController& c) { c.handleAccelerometerData(data, error); });
      });
}

// On the accelerometer's queue.
void ShowWallViewController::handleAccelerometerData(const std::optional<platform::motion::AccelerometerData>& data,
                                                     const std::optional<platform::motion::MotionError>& error) {
  if (error || !data) {
    motionManager_->stopAccelerometerUpdates();
    return;
  }
  if (isShaking_ || !isShakeDetectable_) return;
  const auto& a = data->acceleration;
  platform::logf("%f, %f, %f", a.x, a.y, a.z);
  if (a.x > kShakeThreshold || a.y > kShakeThreshold || a.z > kShakeThreshold) {
    isShaking_ = true;
    swapFrontAndBackCameras();
  }
}

void ShowWallViewController::alertViewClickedButtonAtIndex(int buttonIndex) {
  isDetactable_ = true;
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
