/*
 * Builds the Ostrelid camera wallpaper and scans its frames for codes. create() makes the object
 * shared before AddScanView, whose observers and gate hold it only weakly. Frames reach the main
 * queue through the detection gate, which handleMetadataObjects re-opens at once when a frame has
 * no accepted code, and which an alert's answer re-opens otherwise. Option, animation and shake
 * calls go to the ScanSession member, which owns the capture objects.
 */
#include "wallpapers/Ostrelid/Ostrelid.h"

#include <algorithm>

#include "engine/Engine/ValueNumbers.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/ui/Application.h"
#include "shared/codes/BarcodeAlert.h"
#include "shared/codes/CameraSwitch.h"
#include "wallpapers/Common/PrincipalClass.h"

namespace {

constexpr const char* kBack = "back";
constexpr const char* kFront = "front";

}  // namespace

// --- class methods ---

platform::Value Ostrelid::presetWallpaperOptions() {
  // One row per preset, in the order the home screen lists them: ostrelid1 is back camera with
  // codes, ostrelid4 front camera without.
  const struct {
    const char* thumbnail;
    bool qr;
    const char* position;
  } presets[] = {{"ostrelid1", true, kBack},
                 {"ostrelid2", true, kFront},
                 {"ostrelid3", false, kBack},
                 {"ostrelid4", false, kFront}};
  platform::Array options;
  for (const auto& preset : presets) {
    // Each dictionary carries the thumbnail name, the "qr" flag and the camera position string
    // that setWallpaperOptions reads back.
    options.emplace_back(platform::Dictionary{{PrincipalClass::kThumbnailNameKey, platform::Value(preset.thumbnail)},
                                              {kQRKey, platform::Value(preset.qr)},
                                              {kCameraPositionKey, platform::Value(preset.position)}});
  }
  return platform::Value(std::move(options));
}

// The options are ignored, so every preset gets the "ostrelid1" thumbnail.
std::shared_ptr<platform::Image> Ostrelid::thumbnailImageForOptions(const platform::Value&) {
  return PrincipalClass::thumbnailImage(thumbnailImageName());
}

std::string Ostrelid::representativeThumbnailImageName() {
  // representativeName picks between "ostrelid1-hero4" and "ostrelid1-hero5".
  return PrincipalClass::representativeName(thumbnailImageName() + "-hero4", thumbnailImageName() + "-hero5");
}

// --- creation and teardown ---

std::shared_ptr<Ostrelid> Ostrelid::create(ui::Rect frame) {
  // The object must be owned by a shared_ptr before AddScanView runs, since weakSelf is taken
  // there for the gate and the notification observers.
  auto wallpaper = std::make_shared<Ostrelid>(frame);
  wallpaper->AddScanView();
  wallpaper->AddShakeToActive();
  return wallpaper;
}

Ostrelid::Ostrelid(ui::Rect frame) : ProceduralWallpaperView(frame) {}

Ostrelid::~Ostrelid() {
  // The gate is disconnected before the camera is torn down.
  if (gate_) gate_->disconnect();
  camera_.tearDown();
  foundBarcodes_.clear();
  allowedBarcodeTypes_.clear();
}

void Ostrelid::AddScanView() {
  // Shake detection is opened here, before any setAnimating call; setAnimating later sets it
  // again.
  shakeDetector().setIsShakeDetectable(true);
  // Creates the gate on first use, so the preview layer queried next belongs to a set-up session.
  setupCaptureSession();

  previewView_ = std::make_shared<ui::View>(frame());
  addSubview(previewView_);
  if (const auto& layer = camera_.previewLayer()) {
    layer->setFrame(previewView_->bounds());  // it draws black until the first picture
    previewView_->layer().addSublayer(layer);
  } else {
    previewView_->setBackgroundColor(ui::Color::black());  // what shows without a camera
  }
  foundBarcodes_.clear();

  auto& center = platform::NotificationCenter::defaultCenter();
  const auto weak = platform::weakSelf(*this);
  // Both observers capture a weak reference, so a notification arriving after the wallpaper is
  // gone does nothing; the tokens are kept as members.
  foregroundObserver_ = platform::ObserverToken(
      center.addObserver(ui::ApplicationWillEnterForegroundNotification, [weak](const platform::Notification&) {
        if (const auto self = weak.lock()) self->applicationWillEnterForeground();
      }));
  backgroundObserver_ = platform::ObserverToken(
      center.addObserver(ui::ApplicationDidEnterBackgroundNotification, [weak](const platform::Notification&) {
        if (const auto self = weak.lock()) self->applicationDidEnterBackground();
      }));

  allowedBarcodeTypes_ = ScanSession::acceptedBarcodeTypes();
}

void Ostrelid::setupCaptureSession() {
  // The gate is made only once; a second call passes the existing gate to the camera again.
  if (!gate_) {
    // captureOutput:didOutputMetadataObjects:fromConnection:, on the metadata queue: a picture with
    // objects closes the gate and goes to the main queue; the wallpaper is reached there only, and
    // weakly, so a metadata queue never holds the last reference to the view.
    gate_ = std::make_shared<DetectionGate>(
        true, [this, weak = platform::weakSelf(*this)](
                  av::CaptureOutput&, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                  const av::CaptureConnection&) {
          // An empty frame leaves the gate untouched. close() failing means another frame closed
          // it first, so at most one frame at a time is handled on the main queue.
          if (objects.empty() || !gate_->close()) return;  // closed meanwhile: the picture is dropped
          platform::dispatch::mainQueue()->async([weak, objects] {
            if (const auto self = weak.lock()) self->handleMetadataObjects(objects);
          });
        });
  }
  camera_.setupCaptureSession(gate_);
}

// --- the protocol ---

void Ostrelid::setWallpaperOptions(const platform::Value& options) {
  const platform::Dictionary* entries = options.dictionary();
  const platform::Value* qr = entries ? entries->find(kQRKey) : nullptr;
  // A missing dictionary or missing "qr" key counts as NO, so detection stays closed.
  setIsDetactable(qr != nullptr && ValueNumbers::boolValue(*qr));
  const platform::Value* position = entries ? entries->find(kCameraPositionKey) : nullptr;
  const std::string* name = position ? position->string() : nullptr;
  // Only the exact string "front" selects the front camera; a missing key, a non-string value or
  // "back" all give the back one.
  setCameraPosition(name != nullptr && *name == kFront ? av::CaptureDevicePosition::Front
                                                       : av::CaptureDevicePosition::Back);
}

void Ostrelid::setAnimating(bool animating) {
  // Shake detection follows the animation state, then the session is started or stopped.
  shakeDetector().setIsShakeDetectable(animating);
  if (animating) {
    startRunning();
  } else {
    stopRunning();
  }
}

// False before the gate exists.
bool Ostrelid::isDetactable() const { return gate_ && gate_->flag(); }

void Ostrelid::setIsDetactable(bool detectable) {
  // Does nothing until setupCaptureSession has made the gate; after create() it always exists.
  if (gate_) gate_->setWanted(detectable);
}

// --- detection ---

bool Ostrelid::isAllowed(const std::string& type) const {
  return std::find(allowedBarcodeTypes_.begin(), allowedBarcodeTypes_.end(), type) != allowedBarcodeTypes_.end();
}

void Ostrelid::handleMetadataObjects(const std::vector<std::shared_ptr<av::MetadataObject>>& objects) {
  // Cleared first so a frame whose objects are all skipped leaves the list empty and re-opens the
  // gate.
  foundBarcodes_.clear();
  for (const auto& object : objects) {
    const auto code = std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(object);
    // Objects that are not code objects, or any object when there is no preview layer, are skipped
    // without touching the list.
    if (!code || !camera_.previewLayer()) continue;  // faces are skipped
    const auto transformed = std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(
        camera_.previewLayer()->transformedMetadataObjectForMetadataObject(code));
    const auto barcode = Barcode::processMetadataObject(transformed);
    // Every code object empties the list before its check, so only the frame's last code object
    // can remain, and only if it has text and an accepted type. Example: codes A (accepted) then B
    // (rejected) leave the list empty.
    foundBarcodes_.clear();
    // A code without text has nothing to show: it counts as no code.
    if (barcode && barcode->getBarcodeData() && isAllowed(barcode->getBarcodeType())) validBarcodeFound(barcode);
  }
  if (foundBarcodes_.empty()) {
    // Nothing to show, so the gate is re-opened for the next frame.
    gate_->open();
    return;
  }
  showBarcodeAlert();
}

void Ostrelid::showBarcodeAlert() {
  for (const auto& barcode : foundBarcodes_) {
    const auto data = barcode->getBarcodeData();
    if (!data) continue;
    // The callback holds the gate weakly: answering an alert after the wallpaper is destroyed
    // re-opens nothing.
    BarcodeAlert::showBarcodeAlert(*data, [weakGate = std::weak_ptr<DetectionGate>(gate_)] {
      if (const auto gate = weakGate.lock()) gate->open();
    });
  }
}

// --- cameras ---

std::shared_ptr<av::CaptureDevice> Ostrelid::cameraWithPosition(av::CaptureDevicePosition position) const {
  return CameraSwitch::cameraWithPosition(position);
}

void Ostrelid::swapFrontAndBackCameras() {
  camera_.swapFrontAndBackCameras();
  // The shake window is closed after the swap so the next shake can swap again.
  shakeDetector().setIsShaking(false);
}

void Ostrelid::setCameraPosition(av::CaptureDevicePosition position) { camera_.setCameraPosition(position); }
