#include "wallpapers/Ostrelid/Ostrelid.h"

#include <algorithm>
#include <atomic>

#include "engine/Engine/ValueNumbers.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Application.h"
#include "shared/codes/BarcodeAlert.h"
#include "shared/codes/CameraSwitch.h"
#include "wallpapers/Common/PrincipalClass.h"

namespace {

constexpr const char* kBack = "back";
constexpr const char* kFront = "front";

}  // namespace

// The metadata output's delegate. The gate lives here, where the metadata queue and the main thread
// both reach it; the wallpaper is reached only on the main queue.
class Ostrelid::MetadataDelegate final : public av::CaptureMetadataOutputObjectsDelegate {
 public:
  // captureOutput:didOutputMetadataObjects:fromConnection:, on the metadata queue.
  void captureOutput(av::CaptureOutput&, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                     const av::CaptureConnection&) override {
    if (objects.empty()) return;
    if (!isDetactable.exchange(false)) return;  // closed: the frame is dropped
    platform::dispatch::mainQueue()->async([wallpaper = wallpaper_, objects] {
      if (const auto self = wallpaper.lock()) self->handleMetadataObjects(objects);
    });
  }

  // Opens the gate again, unless codes are not wanted.
  void rearm() { isDetactable = codesWanted.load(); }
  // Main thread, before the output knows this delegate.
  void setWallpaper(std::weak_ptr<Ostrelid> wallpaper) { wallpaper_ = std::move(wallpaper); }

  std::atomic<bool> isDetactable{false};
  std::atomic<bool> codesWanted{true};

 private:
  std::weak_ptr<Ostrelid> wallpaper_;  // observed
};

// --- class methods ---

platform::Value Ostrelid::presetWallpaperOptions() {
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
    options.emplace_back(platform::Dictionary{{PrincipalClass::kThumbnailNameKey, platform::Value(preset.thumbnail)},
                                              {kQRKey, platform::Value(preset.qr)},
                                              {kCameraPositionKey, platform::Value(preset.position)}});
  }
  return platform::Value(std::move(options));
}

std::shared_ptr<platform::Image> Ostrelid::thumbnailImageForOptions(const platform::Value&) {
  return PrincipalClass::thumbnailImage(thumbnailImageName());
}

std::string Ostrelid::representativeThumbnailImageName() {
  return PrincipalClass::representativeName(thumbnailImageName() + "-hero4", thumbnailImageName() + "-hero5");
}

// --- creation and teardown ---

std::shared_ptr<Ostrelid> Ostrelid::create(ui::Rect frame) {
  auto wallpaper = std::make_shared<Ostrelid>(frame);
  wallpaper->AddScanView();
  wallpaper->AddShakeToActive();
  return wallpaper;
}

Ostrelid::Ostrelid(ui::Rect frame)
    : ProceduralWallpaperView(frame), metadataDelegate_(std::make_shared<MetadataDelegate>()) {}

Ostrelid::~Ostrelid() {
  camera_.tearDown();
  foundBarcodes_.clear();
  allowedBarcodeTypes_.clear();
}

void Ostrelid::AddScanView() {
  shakeDetector().setIsShakeDetectable(true);
  metadataDelegate_->isDetactable = true;
  setupCaptureSession();

  previewView_ = std::make_shared<ui::View>(frame());
  previewView_->setBackgroundColor(ui::Color::black());  // what shows without a camera
  addSubview(previewView_);
  if (const auto& layer = camera_.previewLayer()) {
    layer->setFrame(previewView_->bounds());
    previewView_->layer().addSublayer(layer);
  }
  foundBarcodes_.clear();

  auto& center = platform::NotificationCenter::defaultCenter();
  const auto weak = std::weak_ptr<Ostrelid>(std::static_pointer_cast<Ostrelid>(shared_from_this()));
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
  metadataDelegate_->setWallpaper(std::static_pointer_cast<Ostrelid>(shared_from_this()));
  camera_.setupCaptureSession(metadataDelegate_);
}

// --- the protocol ---

void Ostrelid::setWallpaperOptions(const platform::Value& options) {
  const platform::Dictionary* entries = options.dictionary();
  const platform::Value* qr = entries ? entries->find(kQRKey) : nullptr;
  setIsDetactable(qr != nullptr && ValueNumbers::boolValue(*qr));
  const platform::Value* position = entries ? entries->find(kCameraPositionKey) : nullptr;
  const std::string* name = position ? position->string() : nullptr;
  setCameraPosition(name != nullptr && *name == kFront ? av::CaptureDevicePosition::Front
                                                       : av::CaptureDevicePosition::Back);
}

void Ostrelid::setAnimating(bool animating) {
  shakeDetector().setIsShakeDetectable(animating);
  if (animating) {
    startRunning();
  } else {
    stopRunning();
  }
}

bool Ostrelid::isDetactable() const { return metadataDelegate_->isDetactable; }

void Ostrelid::setIsDetactable(bool detectable) {
  metadataDelegate_->codesWanted = detectable;
  metadataDelegate_->isDetactable = detectable;
}

// --- detection ---

bool Ostrelid::isAllowed(const std::string& type) const {
  return std::find(allowedBarcodeTypes_.begin(), allowedBarcodeTypes_.end(), type) != allowedBarcodeTypes_.end();
}

void Ostrelid::handleMetadataObjects(const std::vector<std::shared_ptr<av::MetadataObject>>& objects) {
  foundBarcodes_.clear();
  for (const auto& object : objects) {
    const auto code = std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(object);
    if (!code || !camera_.previewLayer()) continue;  // faces are skipped
    const auto transformed = std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(
        camera_.previewLayer()->transformedMetadataObjectForMetadataObject(code));
    const auto barcode = Barcode::processMetadataObject(transformed);
    foundBarcodes_.clear();
    // A code without text has nothing to show: it counts as no code.
    if (barcode && barcode->getBarcodeData() && isAllowed(barcode->getBarcodeType())) validBarcodeFound(barcode);
  }
  if (foundBarcodes_.empty()) {
    metadataDelegate_->rearm();
    return;
  }
  showBarcodeAlert();
}

void Ostrelid::showBarcodeAlert() {
  for (const auto& barcode : foundBarcodes_) {
    const auto data = barcode->getBarcodeData();
    if (!data) continue;
    BarcodeAlert::showBarcodeAlert(*data, [delegate = std::weak_ptr<MetadataDelegate>(metadataDelegate_)] {
      if (const auto gate = delegate.lock()) gate->rearm();
    });
  }
}

// --- cameras ---

std::shared_ptr<av::CaptureDevice> Ostrelid::cameraWithPosition(av::CaptureDevicePosition position) const {
  return CameraSwitch::cameraWithPosition(position);
}

void Ostrelid::swapFrontAndBackCameras() {
  camera_.swapFrontAndBackCameras();
  shakeDetector().setIsShaking(false);
}

void Ostrelid::setCameraPosition(av::CaptureDevicePosition position) { camera_.setCameraPosition(position); }
