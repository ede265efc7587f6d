/*
 * Configuration calls edit the input and output lists under one mutex, and delivery runs as a
 * chain of one-shot timers, each tagged with the generation current when it was scheduled.
 * startRunning and the application's background and foreground notifications switch delivery on
 * and off, and each switch bumps the generation, so a timer left from an earlier delivery returns
 * at once. takeFrame schedules its successor first, then switches to the current camera's frame
 * source. It fetches the picture outside the lock and hands it to a copy of the output list. The
 * outputs' back pointer is set here too, by the session that holds them.
 */
#include "platform/capture/CaptureSession.h"

#include <algorithm>
#include <cmath>

#include "platform/capture/FrameSource.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/DisplayState.h"

namespace av {

namespace dispatch = platform::dispatch;

namespace {
// Slack for floating-point clock values when telling which frame is due.
constexpr double kClockSlack = 1e-6;

// Compares shared_ptr values, so two distinct objects never match even if they are equal in
// content.
template <typename T>
bool contains(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

// --- outputs' back pointer ---

std::shared_ptr<CaptureSession> CaptureOutput::session() const {
  std::lock_guard lock(sessionMutex_);
  return session_.lock();
}

void CaptureOutput::setSession(std::weak_ptr<CaptureSession> session) {
  std::lock_guard lock(sessionMutex_);
  session_ = std::move(session);
}

// --- configuration ---

CaptureSession::CaptureSession() = default;

// Switches off the camera this session started and clears each held output's back pointer, so the
// output can be added to another session.
CaptureSession::~CaptureSession() {
  if (activeSource_) activeSource_->stop();
  for (const auto& output : outputs_) output->setSession({});
}

std::string CaptureSession::sessionPreset() const {
  std::lock_guard lock(mutex_);
  return preset_;
}

void CaptureSession::setSessionPreset(std::string preset) {
  std::lock_guard lock(mutex_);
  preset_ = std::move(preset);
}

std::vector<std::shared_ptr<CaptureInput>> CaptureSession::inputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

// Gives the device of the first device input carrying video, or nullptr; mutex_ must be held.
std::shared_ptr<CaptureDevice> CaptureSession::videoDeviceLocked() const {
  for (const auto& input : inputs_) {
    if (const auto* deviceInput = dynamic_cast<const CaptureDeviceInput*>(input.get())) {
      if (deviceInput->device()->hasMediaType(MediaTypeVideo)) return deviceInput->device();
    }
  }
  return nullptr;
}

// Inputs that are not device inputs, and device inputs without video, can be added any number of
// times as long as the same pointer is not added twice.
bool CaptureSession::canAddInputLocked(const std::shared_ptr<CaptureInput>& input) const {
  if (!input || contains(inputs_, input)) return false;
  const auto* deviceInput = dynamic_cast<const CaptureDeviceInput*>(input.get());
  // One camera at a time.
  return !(deviceInput && deviceInput->device()->hasMediaType(MediaTypeVideo) && videoDeviceLocked());
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureInput>& input) const {
  std::lock_guard lock(mutex_);
  return canAddInputLocked(input);
}

void CaptureSession::addInput(std::shared_ptr<CaptureInput> input) {
  std::lock_guard lock(mutex_);
  if (!canAddInputLocked(input)) {
    platform::log("CaptureSession: cannot add the input; the session is left as it was");
    return;
  }
  inputs_.push_back(std::move(input));
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureInput>& input) {
  std::lock_guard lock(mutex_);
  std::erase(inputs_, input);
}

std::vector<std::shared_ptr<CaptureOutput>> CaptureSession::outputs() const {
  std::lock_guard lock(mutex_);
  return outputs_;
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const {
  // Asks the output's own mutex before taking mutex_, so the two locks are never held together
  // here.
  if (!output || output->session()) return false;
  std::lock_guard lock(mutex_);
  return !contains(outputs_, output);
}

void CaptureSession::addOutput(std::shared_ptr<CaptureOutput> output) {
  if (!canAddOutput(output)) {
    platform::log("CaptureSession: cannot add the output; the session is left as it was");
    return;
  }
  std::lock_guard lock(mutex_);
  // weak_from_this only yields a live pointer when the session is owned by a shared_ptr, as the
  // header requires.
  output->setSession(weak_from_this());
  outputs_.push_back(std::move(output));
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output) {
  std::lock_guard lock(mutex_);
  if (!contains(outputs_, output)) return;
  output->setSession({});
  std::erase(outputs_, output);
}

void CaptureSession::beginConfiguration() {
  std::lock_guard lock(mutex_);
  ++configurationDepth_;
}

void CaptureSession::commitConfiguration() {
  std::lock_guard lock(mutex_);
  // An unmatched commit leaves the depth at zero rather than going negative.
  if (configurationDepth_ > 0) --configurationDepth_;
}

// --- running ---

void CaptureSession::startRunning() {
  // Registers the background and foreground observers on the first start only.
  watchApplicationState();
  std::lock_guard lock(mutex_);
  if (running_) return;
  running_ = true;
  // Starting while interrupted records the start; delivery begins when setInterrupted(false)
  // arrives.
  if (!interrupted_) beginDeliveryLocked();
}

void CaptureSession::stopRunning() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  running_ = false;
  endDeliveryLocked();
}

bool CaptureSession::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_ && !interrupted_;
}

bool CaptureSession::isInterrupted() const {
  std::lock_guard lock(mutex_);
  return interrupted_;
}

std::shared_ptr<platform::Image> CaptureSession::newestFrame() const {
  std::lock_guard lock(mutex_);
  return newestFrame_;
}

std::uint64_t CaptureSession::framesCaptured() const {
  std::lock_guard lock(mutex_);
  return framesCaptured_;
}

void CaptureSession::beginDeliveryLocked() {
  if (delivering_) return;
  delivering_ = true;
  // The bump makes every timer scheduled by an earlier delivery return without taking a frame.
  ++generation_;
  deliveryStart_ = dispatch::now();
  scheduleLocked(0);
}

void CaptureSession::endDeliveryLocked() {
  if (!delivering_) return;
  delivering_ = false;
  ++generation_;
  timer_.stop();
  if (activeSource_) activeSource_->stop();
  // Dropping the source makes the next delivery's first takeFrame call start() on the camera
  // again.
  activeSource_.reset();
}

// Frame number n is taken at deliveryStart_ + (n + 1) intervals (a hair early rather than a
// nanosecond late, so that a clock advanced by whole intervals meets every frame).
void CaptureSession::scheduleLocked(std::int64_t frameNumber) {
  // Example: with deliveryStart_ at 10.0 and frameNumber 2, due is 10 + 3/30 = 10.1; at now 10.05
  // the delay is 0.05 minus the slack, and a frame already overdue gets delay 0.
  const double due = deliveryStart_ + static_cast<double>(frameNumber + 1) * kFrameInterval;
  const double delay = std::max(0.0, due - dispatch::now() - kClockSlack);
  // The timer holds only a weak reference, so a timer that fires after the session is gone does
  // nothing.
  timer_.start(delay, [weak = weak_from_this(), generation = generation_, frameNumber] {
    if (auto self = weak.lock()) self->takeFrame(generation, frameNumber);
  });
}

// Runs from the session's timer, which holds the session for the call (an output or observer may
// drop the last other owner meanwhile).
void CaptureSession::takeFrame(std::uint64_t generation, std::int64_t frameNumber) {
  std::shared_ptr<FrameSource> source;
  std::shared_ptr<CaptureInput> input;
  const double now = dispatch::now();
  double time = 0;  // the frame's own time on the clock
  {
    std::lock_guard lock(mutex_);
    // The timer belongs to an older delivery, or delivery has ended.
    if (generation != generation_ || !delivering_) return;
    // A late timer (the main thread was busy) skips to the frame due now.
    const auto dueNow = static_cast<std::int64_t>(std::floor((now - deliveryStart_) / kFrameInterval + kClockSlack)) - 1;
    // Example: with deliveryStart_ at 0 and now at 0.2, floor(6 + 1e-6) - 1 gives 5, so a timer
    // meant for frame 2 takes frame 5 and frames 2 to 4 are never taken; max keeps the number from
    // going backwards.
    frameNumber = std::max(frameNumber, dueNow);
    time = deliveryStart_ + static_cast<double>(frameNumber + 1) * kFrameInterval;
    // The next timer is scheduled before the configuration check, so frames due during a
    // configuration are skipped, not queued, and delivery resumes by itself after the commit.
    scheduleLocked(frameNumber + 1);
    if (configurationDepth_ > 0) return;
    // The camera in use now (a swap changes it): switch it on, the previous one off.
    const auto device = videoDeviceLocked();
    const auto current = device ? device->frameSource() : nullptr;
    // A camera swap is applied here, on the next frame: the old source is stopped before the new
    // one starts.
    if (current != activeSource_) {
      if (activeSource_) activeSource_->stop();
      if (current) current->start();
      activeSource_ = current;
    }
    source = activeSource_;
    // input stays null when the session has no camera; outputs then get a connection without an
    // input.
    for (const auto& candidate : inputs_) {
      const auto* deviceInput = dynamic_cast<const CaptureDeviceInput*>(candidate.get());
      if (deviceInput && deviceInput->device() == device) input = candidate;
    }
  }
  if (!source) return;
  // mutex_ is not held, so configuration calls from other threads are not blocked by a slow
  // picture.
  auto frame = source->frame(frameNumber);  // may decode a picture: outside the lock
  if (!frame) return;
  std::vector<std::shared_ptr<CaptureOutput>> outputs;
  {
    std::lock_guard lock(mutex_);
    // Delivery may have ended while the picture was fetched; the picture is then dropped
    // uncounted.
    if (generation != generation_) return;
    newestFrame_ = frame;
    ++framesCaptured_;
    // A copy, so each captureFrame call runs without mutex_ and an output removed meanwhile still
    // lives until the loop ends.
    outputs = outputs_;
  }
  // Marks the screen so preview layers redraw with the new picture.
  ui::markNeedsDisplay();
  for (const auto& output : outputs) output->captureFrame(frame, time, CaptureConnection{input, output.get()});
}

// --- interruption ---

void CaptureSession::watchApplicationState() {
  // The observer blocks capture only a weak pointer, so a notification after the session is gone
  // does nothing.
  std::call_once(watching_, [this] {
    auto& center = platform::NotificationCenter::defaultCenter();
    const std::weak_ptr<CaptureSession> weak = weak_from_this();
    backgroundToken_ = platform::ObserverToken(center.addObserver(
        ui::ApplicationDidEnterBackgroundNotification, [weak](const platform::Notification&) {
          if (auto self = weak.lock()) self->setInterrupted(true);
        }));
    foregroundToken_ = platform::ObserverToken(center.addObserver(
        ui::ApplicationWillEnterForegroundNotification, [weak](const platform::Notification&) {
          if (auto self = weak.lock()) self->setInterrupted(false);
        }));
  });
}

void CaptureSession::setInterrupted(bool interrupted) {
  {
    std::lock_guard lock(mutex_);
    // A repeated value changes nothing, and going to the background while stopped is ignored.
    // Returning to the foreground after a stop clears the flag and notifies observers without
    // restarting delivery.
    if (interrupted_ == interrupted || (interrupted && !running_)) return;
    interrupted_ = interrupted;
    if (interrupted) {
      endDeliveryLocked();
    } else if (running_) {
      beginDeliveryLocked();
    }
  }
  // Observers are copied under observersMutex_ and called with no lock held, so an observer may
  // add or remove observers or call the session.
  std::vector<InterruptedObserver> observers;
  {
    std::lock_guard lock(observersMutex_);
    for (const auto& entry : interruptedObservers_) observers.push_back(entry.second);
  }
  for (const auto& observer : observers) observer(interrupted);
}

std::uint64_t CaptureSession::addInterruptedObserver(InterruptedObserver observer) {
  std::lock_guard lock(observersMutex_);
  // Tokens start at 1 and only grow; removing a token that is not registered does nothing.
  const std::uint64_t token = nextObserverToken_++;
  interruptedObservers_.emplace_back(token, std::move(observer));
  return token;
}

void CaptureSession::removeInterruptedObserver(std::uint64_t token) {
  std::lock_guard lock(observersMutex_);
  std::erase_if(interruptedObservers_, [token](const auto& entry) { return entry.first == token; });
}

}  // namespace av
