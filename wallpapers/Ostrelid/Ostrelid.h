#pragma once
// The principal class of the Ostrelid plug-in: the wallpaper is the live picture of the device's
// camera, and, when its preset asks for it ("qr"), the codes in the picture raise an alert with
// their text, offering to open it as a link or to copy it. A shake switches between the back and
// the front camera. The class is the camera view itself (it hosts no renderer) and keeps no
// delegate of the home screen.
//
//   creation      the camera (ScanSession) in a black preview view filling the wallpaper; the
//                 session is not started. Without a camera the wallpaper stays black.
//   options       "qr" opens or closes detection; "cameraPosition" "front" chooses the front
//                 camera, anything else the back one
//   animation     opens or closes shake detection, then starts or stops the session (once each)
//   detection     on the metadata queue: a frame with objects, while the gate (isDetactable) is
//                 open, closes it and goes to the main queue, where the frame's last code object is
//                 taken when its type is accepted and it has text; its alert (BarcodeAlert) re-opens
//                 the gate when answered; a frame without such a code re-opens it at once. Faces are
//                 skipped.
//   application   entering the background stops the session, coming back starts it
//
// The gate (DetectionGate) is the output's delegate, shared by the metadata queue and the main
// thread; it holds the wallpaper only weakly, so a metadata queue never holds the last reference to
// the view, and while it is closed (an alert up, a preset with "qr" NO, a frame on its way to the
// main queue) no picture is read for codes. Made by create() (initWithFrame:).
// Main thread, but for the metadata queue and the shake detector's sample queue.

#include <memory>
#include <string>
#include <vector>

#include "platform/capture/MetadataObject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "shared/codes/Barcode.h"
#include "shared/codes/Barcode.h"
#include "shared/codes/DetectionGate.h"
#include "shared/codes/ScanSession.h"
#include "shared/codes/ScanSession.h"
#include "wallpapers/Common/ProceduralWallpaperView.h"

class Ostrelid final : public ProceduralWallpaperView {
 public:
  static constexpr const char* kClassName = "Ostrelid";
  static constexpr const char* kQRKey = "qr";
  static constexpr const char* kCameraPositionKey = "cameraPosition";

  // The class methods: four presets ("ostrelid1" to "ostrelid4": "qr" YES or NO, "cameraPosition"
  // "back" or "front"), the first preset's thumbnail, "ostrelid1-hero4" on an iPhone 4S and
  // "ostrelid1-hero5" elsewhere.
  static std::string identifier() { return kClassName; }
  static platform::Value presetWallpaperOptions();
  static bool colorChangesSignificantly() { return true; }
  static std::shared_ptr<platform::Image> thumbnailImageForOptions(const platform::Value& options);
  static std::string representativeThumbnailImageName();
  static std::string thumbnailImageName() { return "ostrelid1"; }

  // initWithFrame:: the camera set-up (AddScanView), then the shake detection (AddShakeToActive).
  static std::shared_ptr<Ostrelid> create(ui::Rect frame);
  explicit Ostrelid(ui::Rect frame);  // use create()
  ~Ostrelid() override;

  // The procedural-wallpaper protocol. No delegate is kept.
  springboard::SBFProceduralWallpaperDelegate* delegate() const override { return nullptr; }
  void setDelegate(springboard::SBFProceduralWallpaperDelegate*) override {}
  void setWallpaperOptions(const platform::Value& options) override;
  void setAnimating(bool animating) override;

  // The camera view.
  void AddScanView();
  void setupCaptureSession();
  void startRunning() { camera_.startRunning(); }
  void stopRunning() { camera_.stopRunning(); }
  void applicationWillEnterForeground() { startRunning(); }
  void applicationDidEnterBackground() { stopRunning(); }
  void validBarcodeFound(std::shared_ptr<Barcode> barcode) { foundBarcodes_.push_back(std::move(barcode)); }
  void showBarcodeAlert();
  // The camera at that position, or nullptr.
  std::shared_ptr<av::CaptureDevice> cameraWithPosition(av::CaptureDevicePosition position) const;
  // Switches to the other camera (the one in use stays when there is none), then closes the shake
  // window (isShaking).
  void swapFrontAndBackCameras();
  // Switches to the camera at that position when another one is in use.
  void setCameraPosition(av::CaptureDevicePosition position);

  // The shake effect: the camera swap, which closes its window itself.
  void shakeStartEffect() override { swapFrontAndBackCameras(); }
  void interuptShakeEffect() override {}

  // Properties.
  const std::shared_ptr<av::CaptureSession>& captureSession() const { return camera_.captureSession(); }
  const std::shared_ptr<av::CaptureVideoPreviewLayer>& previewLayer() const { return camera_.previewLayer(); }
  const std::shared_ptr<av::CaptureDevice>& videoDevice() const { return camera_.videoDevice(); }
  const std::shared_ptr<av::CaptureDeviceInput>& videoInput() const { return camera_.videoInput(); }
  bool running() const { return camera_.running(); }
  // The detection gate. Setting it also sets whether codes are wanted at all: while they are not
  // ("qr" NO), nothing re-opens the gate (neither a frame without a code nor an alert's answer).
  bool isDetactable() const;
  void setIsDetactable(bool detectable);
  const std::shared_ptr<av::CaptureMetadataOutput>& metadataOutput() const { return camera_.metadataOutput(); }
  const std::vector<std::shared_ptr<Barcode>>& foundBarcodes() const { return foundBarcodes_; }
  const std::shared_ptr<ui::View>& previewView() const { return previewView_; }
  const std::vector<std::string>& allowedBarcodeTypes() const { return allowedBarcodeTypes_; }

  std::string className() const override { return kClassName; }

 private:
  // The objects of one frame, on the main queue, once the metadata queue has closed the gate.
  void handleMetadataObjects(const std::vector<std::shared_ptr<av::MetadataObject>>& objects);
  bool isAllowed(const std::string& type) const;

  ScanSession camera_;
  std::shared_ptr<DetectionGate> gate_;  // owned; the output observes it; made at set-up
  std::shared_ptr<ui::View> previewView_;                     // owned (also our subview)
  std::vector<std::shared_ptr<Barcode>> foundBarcodes_;
  std::vector<std::string> allowedBarcodeTypes_;
  platform::ObserverToken foregroundObserver_, backgroundObserver_;  // removed with the view
};
