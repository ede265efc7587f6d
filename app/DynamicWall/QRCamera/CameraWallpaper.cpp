/*
 * Runs the camera wallpaper. create() constructs the black view, then calls setUp, which needs the
 * view shared for its weak callbacks; setUp builds the session, the preview layer, the QR output,
 * and the shake and life-cycle observers. The interruption observer and setAnimating together
 * decide, through animating_, when the session runs. QR reports reach captureOutput through the
 * gate; captureOutput throttles by previousCapture_, closes the gate and shows an alert. alerts_
 * keeps the alerts this view delegates, so the destructor can detach them.
 */
#include "app/DynamicWall/QRCamera/CameraWallpaper.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine/ValueNumbers.h"
#include "platform/audio/AudioSession.h"
#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureInput.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/foundation/URL.h"
#include "platform/springboard/ProceduralWallpaper.h"
#include "platform/ui/Application.h"
#include "shared/codes/CameraSwitch.h"
#include "shared/codes/ScanSession.h"

namespace {

constexpr const char* kQRKey = "qr";
const ui::Rect kPreviewFrame{0, 0, 320, 480};

}  // namespace

platform::Value CameraWallpaper::presetWallpaperOptions() {
  return platform::Value(platform::Array{
      platform::Dictionary{{springboard::kThumbnailNameKey, platform::Value("camera-wallpaper1")},
                           {kQRKey, platform::Value(false)}},
      platform::Dictionary{{springboard::kThumbnailNameKey, platform::Value("camera-wallpaper2")},
                           {kQRKey, platform::Value(true)}},
  });
}

std::shared_ptr<CameraWallpaper> CameraWallpaper::create(ui::Rect frame) {
  auto wallpaper = std::make_shared<CameraWallpaper>(frame);
  wallpaper->setUp();
  return wallpaper;
}

CameraWallpaper::CameraWallpaper(ui::Rect frame) : View(frame) {
  setBackgroundColor(ui::Color::black());  // what shows without a camera
}

CameraWallpaper::~CameraWallpaper() {
  // Disconnected first, because the gate's handler captures this as a raw pointer; no report may
  // reach captureOutput once destruction has begun.
  if (gate_) gate_->disconnect();
  shake_.stop();  // no swap runs on the session from here on
  if (captureSession_) captureSession_->removeInterruptedObserver(interruptedObserver_);
  for (const auto& shown : alerts_) {
    if (const auto alert = shown.lock()) alert->setDelegate(nullptr);
  }
}

void CameraWallpaper::setUp() {
  const auto weak = platform::weakSelf(*this);
  const auto input =
      av::CaptureDeviceInput::deviceInputWithDevice(av::CaptureDevice::defaultDeviceWithMediaType(av::MediaTypeVideo));
  captureSession_ = std::make_shared<av::CaptureSession>();
  captureSession_->setSessionPreset(av::CaptureSessionPresetMedium);
  // Held weakly, so a change after the view is gone is dropped; the token is kept so the
  // destructor can remove the observer.
  interruptedObserver_ = captureSession_->addInterruptedObserver([weak](bool interrupted) {
    if (const auto self = weak.lock()) self->observeInterrupted(interrupted);
  });
  // Without a camera the session is still built and started, only with no input, so the preview
  // shows nothing over the black background.
  if (input) {
    captureSession_->addInput(input);
  } else {
    platform::log(ScanSession::kNoCameraMessage);
  }

  previewLayer_ = av::CaptureVideoPreviewLayer::layerWithSession(captureSession_);
  // Fixed at 320 x 480 until the first layout, when layoutSubviews sets it to the bounds.
  previewLayer_->setFrame(kPreviewFrame);
  previewLayer_->setVideoGravity(av::LayerVideoGravityResizeAspectFill);
  layer().addSublayer(previewLayer_);

  addMetadataOutput();
  captureSession_->startRunning();
  addMotionFeature();
}

void CameraWallpaper::addMetadataOutput() {
  // Calling this again changes nothing while an output exists. The gate, once made, is reused when
  // setWallpaperOptions has removed the output and later adds it back.
  if (metadataOutput_) return;
  if (!gate_) {
    // The view is the output's delegate through the gate, on the main queue like the view itself.
    gate_ = std::make_shared<DetectionGate>(
        true, [this](av::CaptureOutput& output, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                     const av::CaptureConnection& connection) { captureOutput(output, objects, connection); });
  }
  metadataOutput_ = std::make_shared<av::CaptureMetadataOutput>();
  captureSession_->addOutput(metadataOutput_);
  metadataOutput_->setMetadataObjectTypes({av::MetadataObjectTypeQRCode});
  metadataOutput_->setMetadataObjectsDelegate(gate_, platform::dispatch::mainQueue());
}

void CameraWallpaper::setWallpaperOptions(const platform::Value& options) {
  const platform::Dictionary* entries = options.dictionary();
  const platform::Value* qr = entries ? entries->find(kQRKey) : nullptr;
  // Only a "qr" entry that reads as true keeps or adds the output. Options that are not a
  // dictionary, a missing key or a false value all remove it; for example, the first preset
  // removes the output made at creation.
  if (qr != nullptr && ValueNumbers::boolValue(*qr)) {
    addMetadataOutput();
  } else if (metadataOutput_) {
    captureSession_->removeOutput(metadataOutput_);
    metadataOutput_.reset();
  }
}

void CameraWallpaper::setAnimating(bool animating) {
  animating_ = animating;
  if (!animating) {
    captureSession_->stopRunning();
  } else if (!captureSession_->isInterrupted()) {
    captureSession_->startRunning();
  }
}

void CameraWallpaper::observeInterrupted(bool interrupted) {
  if (!interrupted && animating_) captureSession_->startRunning();
}

void CameraWallpaper::layoutSubviews() {
  View::layoutSubviews();
  previewLayer_->setFrame(bounds());
}

void CameraWallpaper::captureOutput(av::CaptureOutput&, const std::vector<std::shared_ptr<av::MetadataObject>>& objects,
                                    const av::CaptureConnection&) {
  // Only the first object is checked: a frame whose first object is not a machine-readable code is
  // dropped, even if later objects are codes.
  const auto code =
      objects.empty() ? nullptr : std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(objects.front());
  if (!code || !code->stringValue()) return;  // a code without text has nothing to report
  const double now = platform::dispatch::now();
  // The gap is measured both ways: with the last report at t = 10.0, a code at 12.9 is dropped and
  // one at 13.0 is reported.
  if (previousCapture_ && std::abs(now - *previousCapture_) < kReportInterval) return;
  previousCapture_ = now;
  if (gate_) gate_->closeFor(kReportInterval);  // no picture is read until the next may be reported
  const std::string& text = *code->stringValue();
  std::shared_ptr<ui::AlertView> alert;
  if (platform::URLWithString(text)) {
    alert = std::make_shared<ui::AlertView>("Open link", text, this, std::string("Cancel"),
                                            std::vector<std::string>{"Open"});
    // Alerts already freed are pruned before the new one is added, so the list does not grow with
    // every report.
    std::erase_if(alerts_, [](const std::weak_ptr<ui::AlertView>& shown) { return shown.expired(); });
    alerts_.push_back(alert);
  } else {
    alert = std::make_shared<ui::AlertView>("QR", text, nullptr, std::string("OK"), std::vector<std::string>{});
  }
  alert->show();
}

void CameraWallpaper::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
  // Index 1 is "Open", the button after "Cancel" at 0. The message is parsed again, so the link
  // opened is exactly the text shown.
  if (buttonIndex != 1) return;
  if (const auto url = platform::URLWithString(alertView.message())) ui::Application::shared().openURL(*url);
}

std::shared_ptr<av::CaptureDevice> CameraWallpaper::cameraWithPosition(av::CaptureDevicePosition position) const {
  return CameraSwitch::cameraWithPosition(position);
}

void CameraWallpaper::addMotionFeature() {
  const auto weak = platform::weakSelf(*this);
  auto& center = platform::NotificationCenter::defaultCenter();
  const struct {
    const char* name;
    void (CameraWallpaper::*handler)();
  } handlers[] = {
      {ui::ApplicationDidEnterBackgroundNotification, &CameraWallpaper::handleDidEnterBackgroundNotification},
      {ui::ApplicationWillEnterForegroundNotification, &CameraWallpaper::handleWillEnterForegroundNotification},
      {ui::ApplicationDidBecomeActiveNotification, &CameraWallpaper::handleDidBecomeActiveNotification},
      {ui::ApplicationWillResignActiveNotification, &CameraWallpaper::handleWillResignActiveNotification},
  };
  for (const auto& entry : handlers) {
    notifications_.emplace_back(
        center.addObserver(entry.name, [weak, handler = entry.handler](const platform::Notification&) {
          if (const auto self = weak.lock()) ((*self).*handler)();
        }));
  }
  shake_.start(captureSession_);
}

void CameraWallpaper::setShakeAndAudioActive(bool active) {
  shake_.setIsShakeDetectable(active);
  platform::audio::AudioSession::sharedInstance().setActive(active);
}
