#pragma once
// The application's own camera wallpaper view: a view with the class methods of a procedural
// wallpaper, filled with the camera's picture, that reports QR codes only, at most one every 3
// seconds, and swaps the back and front cameras on a shake. Nothing in the application shows it.
//
//   creation     the default camera in a session (preset medium) shown aspect-filling by a preview
//                layer, a metadata output for QR codes reporting on the main queue, the session
//                started, then addMotionFeature. Without a camera it logs "No video camera on this
//                device!" and stays black.
//   options      "qr" YES adds the output when there is none, NO (or missing) removes it
//   animation    YES starts the session unless it is interrupted, NO stops it; the end of an
//                interruption restarts it while animating
//   a QR code    the first object of a frame, when it is a code with text and no code was
//                reported in the last 3 seconds (dispatch clock): "Open link" with the text and
//                "Cancel"/"Open" when the text makes a URL ("Open" opens it), else "QR" with "OK"
//   shakes       CameraShakeSwap; the application's life cycle opens (foreground, active) and
//                closes (background, resigning) detection and the audio session
//
// The output reports to the view through the camera views' detection gate (DetectionGate), closed
// for the 3 seconds after a report, so that no picture is read whose code would not be reported.
// Made by create() (initWithFrame:). Main thread, but for the shake detection's queue. The alerts
// it delegates are told when it goes, so none calls back into a view that is gone.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DynamicWall/QRCamera/CameraShakeSwap.h"
#include "platform/capture/CaptureMetadataOutput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureVideoPreviewLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/springboard/ProceduralWallpaper.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"
#include "shared/codes/DetectionGate.h"

class CameraWallpaper final : public ui::View,
                              public springboard::SBFProceduralWallpaper,
                              public av::CaptureMetadataOutputObjectsDelegate,
                              public ui::AlertViewDelegate {
 public:
  static constexpr const char* kIdentifier = "CameraWallpaper";
  // At most one report in this many seconds.
  static constexpr double kReportInterval = 3.0;

  // The class methods: "camera-wallpaper1" with "qr" NO, "camera-wallpaper2" with "qr" YES.
  static std::string identifier() { return kIdentifier; }
  static bool colorChangesSignificantly() { return true; }
  static platform::Value presetWallpaperOptions();

  // initWithFrame:.
  static std::shared_ptr<CameraWallpaper> create(ui::Rect frame);
  explicit CameraWallpaper(ui::Rect frame);  // use create()
  ~CameraWallpaper() override;

  // The procedural-wallpaper protocol.
  std::shared_ptr<ui::View> view() override { return shared_from_this(); }
  void setAnimating(bool animating) override;
  void setWallpaperOptions(const platform::Value& options) override;
  void setWallpaperVariant(int) override {}

  // The view's own methods.
  void layoutSubviews() override;
  // observeValueForKeyPath:... for "interrupted" of the session.
  void observeInterrupted(bool interrupted);
  void captureOutput(av::CaptureOutput& output, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                     const av::CaptureConnection& connection) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
  std::shared_ptr<av::CaptureDevice> cameraWithPosition(av::CaptureDevicePosition position) const;
  void swapFrontAndBackCameras() { shake_.swapFrontAndBackCameras(); }
  void addMotionFeature();
  void handleWillEnterForegroundNotification() { setShakeAndAudioActive(true); }
  void handleDidBecomeActiveNotification() { setShakeAndAudioActive(true); }
  void handleDidEnterBackgroundNotification() { setShakeAndAudioActive(false); }
  void handleWillResignActiveNotification() { setShakeAndAudioActive(false); }

  // Properties.
  const std::shared_ptr<av::CaptureSession>& captureSession() const { return captureSession_; }
  const std::shared_ptr<av::CaptureVideoPreviewLayer>& previewLayer() const { return previewLayer_; }
  bool animating() const { return animating_; }
  const std::shared_ptr<av::CaptureMetadataOutput>& metadataOutput() const { return metadataOutput_; }
  // When the last code was reported (dispatch clock), if ever.
  std::optional<double> previousCapture() const { return previousCapture_; }
  const std::shared_ptr<platform::motion::MotionManager>& motionManager() const { return shake_.motionManager(); }
  const std::shared_ptr<platform::dispatch::OperationQueue>& queue() const { return shake_.queue(); }
  bool isShaking() const { return shake_.isShaking(); }
  bool isShakeDetectable() const { return shake_.isShakeDetectable(); }

  std::string className() const override { return kIdentifier; }

 private:
  // The set-up of initWithFrame: that needs the view shared.
  void setUp();
  // Makes the QR output when there is none: in the session, reporting to this view on the main queue.
  void addMetadataOutput();
  void setShakeAndAudioActive(bool active);

  std::shared_ptr<av::CaptureSession> captureSession_;          // shared with the preview layer
  std::shared_ptr<av::CaptureVideoPreviewLayer> previewLayer_;  // owned (also our sublayer)
  std::shared_ptr<av::CaptureMetadataOutput> metadataOutput_;   // shared with the session
  std::shared_ptr<DetectionGate> gate_;  // the output's delegate (it observes it); disconnected when we go
  std::uint64_t interruptedObserver_ = 0;
  bool animating_ = false;
  std::optional<double> previousCapture_;
  std::vector<std::weak_ptr<ui::AlertView>> alerts_;    // observed: the alerts we are the delegate of
  std::vector<platform::ObserverToken> notifications_;  // removed with the view
  CameraShakeSwap shake_;
};
