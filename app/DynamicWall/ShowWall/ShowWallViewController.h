#pragma once
// The demo screen: a Creative wallpaper running live behind an imitation of the lock screen (the
// time of day, "Shake For Surprise" and a shimmering "> click to be back"). Swiping the lock layer
// to the right beyond 200 points unlocks it into an imitation home screen (five pages of icons,
// page dots and a dock) that zooms in over the still running wallpaper. A tap on the lock layer or
// anywhere on the home screen goes back.
//
// The detail screen makes the controller, sends addWallpaperBackground with the wallpaper
// identifier (shared/tables/CreativeWallpapers.h) and pushes it. The identifier chooses the live view, which
// goes directly below spriteView: the clock scene (MyScene in a sprite view, aspect fill), the
// fireworks (LiveFireworkWallpaper), the fire sign (SignFireview), or the camera mode, in which the
// controller itself becomes the camera view (ShowWallViewController+Camera.cpp). Any other
// identifier shows the lock screen over black.
//
// Subviews of the view, bottom to top: the live view (or the camera's preview view), spriteView,
// after the unlock bottomControl and lazyScrollView, then middleWareView (the tint that darkens
// during the swipe), then topView (the lock layer with the three labels).
//
// The clock text is set once ("%d:%d", or "%d:0%d" below ten minutes past, on a 12-hour clock
// without a leading zero); the Chinese date text goes to the console only.
//
// Camera mode: the code-reading views' camera (ScanSession) behind the lock layer; codes of the
// ten allowed types raise the camera wallpaper's alert (BarcodeAlert; one at a time: the gate
// closes on a code and opens on an answer); shakes swap the back and front cameras on the
// accelerometer's queue (CameraShakeSwap). The metadata queue reaches the controller through the
// camera views' detection gate (DetectionGate), which the destructor disconnects, and reads no
// picture while the gate is closed; the application-state observers, the accelerometer updates
// and their handler end with the screen.
//
// Main thread only, but for the camera mode's queues (see above).

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DynamicWall/QRCamera/CameraShakeSwap.h"
#include "platform/capture/MetadataObject.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/facilities/LazyPagingScrollView.h"
#include "platform/ui/facilities/ShimmeringLabel.h"
#include "shared/codes/Barcode.h"
#include "shared/codes/DetectionGate.h"
#include "shared/codes/ScanSession.h"

class ShowWallViewController : public ui::ViewController, public ui::LazyPagingScrollViewDelegate {
 public:
  // The clock's font file, an ultra-light cut of the family the clock asks for.
  static constexpr const char* kClockFontFile = "HelveticaNeueLTPro-UltLt.ttf";
  static constexpr const char* kClockFontName = "Helvetica Neue LT Pro";
  static constexpr double kClockFontSize = 84;
  static constexpr const char* kSlideFontName = "HelveticaNeue-Light";
  static constexpr double kSlideFontSize = 26;
  static constexpr const char* kSlideText = "> click to be back";
  static constexpr const char* kShakeText = "> shake to switch";
  static constexpr const char* kCaption = "Shake For Surprise";
  static constexpr std::size_t kPageCount = 5;
  static constexpr double kUnlockThreshold = 200;  // the lock layer's x beyond which a release unlocks
  static constexpr double kSnapSeconds = 0.1;
  static constexpr double kZoomSeconds = 0.5;
  static constexpr double kZoomScale = 3.0;
  static constexpr double kDockHeight = 117;  // the dots (19) and the dock picture (98)
  static constexpr const char* kDockImage = "ios_7_bottom_transparent";
  // Orientations as the platform numbers them.
  static constexpr int kOrientationPortrait = 1;
  static constexpr int kOrientationPortraitUpsideDown = 2;

  ShowWallViewController();
  ~ShowWallViewController() override;

  // Chooses and adds the live view; sent once, after construction and before the push.
  void addWallpaperBackground(std::string_view identifier);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Light content over the dark lock screen; shown.
  ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
  bool prefersStatusBarHidden() const override { return false; }
  // Portrait and portrait upside down only.
  bool shouldAutorotateToInterfaceOrientation(int orientation) const;

  // Registers each font file that exists; a file that fails is logged ("Failed to load font: %@").
  void loadCustomFont(const std::vector<std::string>& paths);

  // The clock text of an hour (0 to 23) and minute; the date text of a month, day and weekday
  // (1 Sunday to 7 Saturday).
  static std::string clockText(int hour, int minute);
  static std::string dateText(int month, int day, int weekday);
  // The slide text's y: 378 on an iPhone 4S, else 478. The home screen's page height: 370 or 459.
  static double slideLabelY();
  static double pageHeight();

  // Gesture actions: back to the detail screen; the unlock swipe.
  void backTap(ui::GestureRecognizer& recognizer);
  void pan(ui::GestureRecognizer& recognizer);

  // The mock home screen.
  void loadScrollView();
  void loadPageIndicatorAndBottom();
  // The page's controller, made on first use and kept; nullptr outside the pages.
  std::shared_ptr<ui::ViewController> controllerAtIndex(std::size_t index);
  void lazyScrollViewCurrentPageChanged(ui::LazyPagingScrollView& scrollView, std::size_t page) override;
  // Three pages back or forward, animated (nothing in the system calls them).
  void btn_moveBack();
  void btn_moveForward();

  // --- the camera mode (ShowWallViewController+Camera.cpp) ---
  void AddScanView();
  void setupCaptureSession();
  void startRunning();
  void stopRunning();
  void applicationWillEnterForeground();
  void applicationDidEnterBackground();
  // On the metadata queue: the first object of a picture, if it is a code of an allowed type with
  // text, makes a record and raises its alert while the gate is open.
  void captureOutput(const std::vector<std::shared_ptr<av::MetadataObject>>& metadataObjects);
  void validBarcodeFound(const std::shared_ptr<Barcode>& barcode);
  // Hands the record to the main queue, which shows its alert.
  void showBarcodeAlert(const std::shared_ptr<Barcode>& barcode);
  // To the other camera (when the device has one), then the shake window closes. Any thread.
  void swapFrontAndBackCameras();
  // Shake detection on the accelerometer: a component above 1.5 g swaps the cameras.
  void addMotionFeature();
  // Not called by the system: an alert delegate's answer, and new allowed types.
  void alertViewClickedButtonAtIndex(int buttonIndex);
  void settingsChanged(const std::optional<std::vector<std::string>>& types);

  // The views.
  const std::shared_ptr<ui::View>& spriteView() const { return spriteView_; }
  const std::shared_ptr<ui::View>& middleWareView() const { return middleWareView_; }
  const std::shared_ptr<ui::Label>& topView() const { return topView_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::ShimmeringLabel>& slideLable() const { return slideLable_; }
  const std::shared_ptr<ui::LazyPagingScrollView>& lazyScrollView() const { return lazyScrollView_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<ui::View>& bottomControl() const { return bottomControl_; }
  const std::shared_ptr<ui::ImageView>& bottomImage() const { return bottomImage_; }
  const std::vector<std::shared_ptr<ui::ViewController>>& viewControllerArray() const { return viewControllerArray_; }
  double sliderInitialX() const { return sliderInitialX_; }
  // The live view inserted below spriteView (nullptr for the camera mode and unknown identifiers).
  const std::shared_ptr<ui::View>& liveView() const { return liveView_; }

  // The camera mode's state.
  const std::shared_ptr<av::CaptureSession>& captureSession() const { return camera_.captureSession(); }
  const std::shared_ptr<av::CaptureDevice>& videoDevice() const { return camera_.videoDevice(); }
  const std::shared_ptr<av::CaptureDeviceInput>& videoInput() const { return camera_.videoInput(); }
  const std::shared_ptr<av::CaptureVideoPreviewLayer>& previewLayer() const { return camera_.previewLayer(); }
  const std::shared_ptr<av::CaptureMetadataOutput>& metadataOutput() const { return camera_.metadataOutput(); }
  const std::shared_ptr<ui::View>& previewView() const { return previewView_; }
  const std::shared_ptr<platform::motion::MotionManager>& motionManager() const { return shakeSwap_.motionManager(); }
  bool running() const { return camera_.running(); }
  bool isDetactable() const { return gate_ && gate_->flag(); }
  bool isShaking() const { return shakeSwap_.isShaking(); }
  bool isShakeDetectable() const { return shakeSwap_.isShakeDetectable(); }
  std::vector<std::shared_ptr<Barcode>> foundBarcodes() const;
  std::vector<std::string> allowedBarcodeTypes() const;

  std::string className() const override { return "ShowWallViewController"; }

 private:
  // A recognizer action that reaches this controller while it lives.
  ui::GestureRecognizer::Action action(void (ShowWallViewController::*method)(ui::GestureRecognizer&));
  void unlock();

  // The lock screen and the home screen (owned; also in the view tree while shown).
  std::shared_ptr<ui::View> spriteView_;
  std::shared_ptr<ui::View> middleWareView_;
  std::shared_ptr<ui::Label> topView_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::ShimmeringLabel> slideLable_;
  std::shared_ptr<ui::LazyPagingScrollView> lazyScrollView_;  // its delegate is us: cleared when we go
  std::shared_ptr<ui::PageControl> pageControl_;
  std::shared_ptr<ui::View> bottomControl_;
  std::shared_ptr<ui::ImageView> bottomImage_;
  std::vector<std::shared_ptr<ui::ViewController>> viewControllerArray_;  // one slot a page; null before
  double sliderInitialX_ = 0;                                             // the x of a slider that is never made
  std::shared_ptr<ui::View> liveView_;

  // The camera mode.
  // The metadata output's delegate (it observes it): tested and closed on the metadata queue,
  // opened on main; disconnected by the destructor.
  std::shared_ptr<DetectionGate> gate_;
  ScanSession camera_;
  std::shared_ptr<ui::View> previewView_;  // owned (also our subview)
  mutable std::mutex barcodesMutex_;       // guards the two lists below
  std::vector<std::shared_ptr<Barcode>> foundBarcodes_;
  std::vector<std::string> allowedBarcodeTypes_;
  platform::ObserverToken willEnterForeground_, didEnterBackground_;  // removed with the screen
  CameraShakeSwap shakeSwap_;  // its accelerometer stops with the screen
};
