#pragma once
// A capture session: takes the pictures of its camera input and hands each to its outputs (and
// to its preview layers, which draw the newest one).
//
// Timing: while running, the session takes a picture every 1/30 s on the dispatch clock (the
// manual clock in tests), on the main thread; a session whose main thread was held up skips the
// pictures it missed, as a camera does. The first picture comes 1/30 s after the start.
// Configuration (inputs, outputs, preset) may change at any time and from any thread, running or
// not; between beginConfiguration and the matching commitConfiguration no picture is taken, so a
// camera swap inside such a pair is seen at once.
//
// Interruption: while the application is in the background (from its "did enter background" to
// its "will enter foreground" notification) a running session is interrupted: it takes no
// pictures and isRunning() answers false; when the interruption ends it runs on. Observers of
// "interrupted" learn both changes on the thread that posted the notification.
//
// Made with std::make_shared (the timers reach it through a weak reference). Thread-safe.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/capture/CaptureInput.h"
#include "platform/capture/CaptureOutput.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"

namespace av {

// Session presets (the values of the platform's constants). The preset is kept; a camera here
// delivers its pictures at their own size whatever the preset.
inline constexpr const char* CaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline constexpr const char* CaptureSessionPresetMedium = "AVCaptureSessionPresetMedium";
inline constexpr const char* CaptureSessionPresetLow = "AVCaptureSessionPresetLow";
inline constexpr const char* CaptureSessionPresetPhoto = "AVCaptureSessionPresetPhoto";

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
 public:
  CaptureSession();
  ~CaptureSession();
  CaptureSession(const CaptureSession&) = delete;
  CaptureSession& operator=(const CaptureSession&) = delete;

  std::string sessionPreset() const;
  void setSessionPreset(std::string preset);

  std::vector<std::shared_ptr<CaptureInput>> inputs() const;
  // False for a null input, one already in a session, or a second camera input.
  bool canAddInput(const std::shared_ptr<CaptureInput>& input) const;
  // Adds the input when canAddInput allows it; otherwise logs and leaves the session as it was.
  void addInput(std::shared_ptr<CaptureInput> input);
  void removeInput(const std::shared_ptr<CaptureInput>& input);

  std::vector<std::shared_ptr<CaptureOutput>> outputs() const;
  // False for a null output or one already in a session.
  bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
  void addOutput(std::shared_ptr<CaptureOutput> output);
  void removeOutput(const std::shared_ptr<CaptureOutput>& output);

  // Changes between these two calls (they nest) take effect together at the outermost commit.
  void beginConfiguration();
  void commitConfiguration();

  // Starting a running session or stopping a stopped one does nothing.
  void startRunning();
  void stopRunning();
  // Started and not interrupted.
  bool isRunning() const;
  bool isInterrupted() const;

  // Observing the "interrupted" key: the observer gets the new value. Returns a token for
  // removeInterruptedObserver. Observers run outside the session's lock.
  using InterruptedObserver = std::function<void(bool interrupted)>;
  std::uint64_t addInterruptedObserver(InterruptedObserver observer);
  void removeInterruptedObserver(std::uint64_t token);

  // The newest picture taken (kept after a stop), or nullptr before the first.
  std::shared_ptr<platform::Image> newestFrame() const;
  // Pictures taken since the session was made.
  std::uint64_t framesCaptured() const;

  // The interval between two pictures.
  static constexpr double kFrameInterval = 1.0 / 30.0;

 private:
  bool canAddInputLocked(const std::shared_ptr<CaptureInput>& input) const;
  std::shared_ptr<CaptureDevice> videoDeviceLocked() const;
  // Start and stop of delivery (running and not interrupted); the lock is held.
  void beginDeliveryLocked();
  void endDeliveryLocked();
  void scheduleLocked(std::int64_t frameNumber);
  void takeFrame(std::uint64_t generation, std::int64_t frameNumber);
  void watchApplicationState();
  void setInterrupted(bool interrupted);

  mutable std::mutex mutex_;
  std::string preset_ = CaptureSessionPresetHigh;
  std::vector<std::shared_ptr<CaptureInput>> inputs_;
  std::vector<std::shared_ptr<CaptureOutput>> outputs_;  // owned: the session holds its outputs
  int configurationDepth_ = 0;
  bool running_ = false;
  bool interrupted_ = false;
  bool delivering_ = false;
  double deliveryStart_ = 0;
  std::uint64_t generation_ = 0;                  // a timer of an older delivery does nothing
  platform::dispatch::OwnedTimer timer_;          // stopped when delivery ends; stops when the session goes
  std::shared_ptr<FrameSource> activeSource_;     // the camera whose start() this session called
  std::shared_ptr<platform::Image> newestFrame_;
  std::uint64_t framesCaptured_ = 0;

  std::mutex observersMutex_;
  std::vector<std::pair<std::uint64_t, InterruptedObserver>> interruptedObservers_;
  std::uint64_t nextObserverToken_ = 1;
  std::once_flag watching_;
  platform::ObserverToken backgroundToken_, foregroundToken_;
};

}  // namespace av
