/*
 * Runs one HTTP GET. start() moves the operation from Ready to Executing, holds a reference to
 * itself and posts beginTransfer to the network thread, where a Transfer feeds the head and the
 * body chunks through the handlers. A watchdog timer checks for silence, the deadline and the
 * least rate. Both the timer and cancel() record in stop_ why the run ended and ask the network
 * thread to abort. finish runs once on the main queue: it turns that reason, the transfer's error
 * or a bad status into one error, or else builds the response object, and calls at most one of the
 * blocks.
 */
#include "platform/network/HTTPRequestOperation.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/foundation/Bundle.h"
#include "platform/network/NetworkThread.h"
#include "platform/network/Transfer.h"
#include "platform/ui/Application.h"

namespace platform::network {

namespace {

// Fallbacks used when the bundle gives no setting: 30 s of silence, 60 s in all, 1 << 20 bytes (1
// MiB) of body and 64 << 10 bytes (64 KiB) of headers.
constexpr double kFallbackTimeout = 30;
constexpr double kFallbackDeadline = 60;
constexpr std::uint64_t kFallbackAnswerLimit = 1 << 20;
constexpr std::uint64_t kFallbackHeaderLimit = 64 << 10;
// The most a setting may ask of an answer held in memory, and of its headers.
constexpr std::uint64_t kLargestAnswerLimit = std::uint64_t{1} << 30;
constexpr std::uint64_t kLargestHeaderLimit = std::uint64_t{16} << 20;

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

double HTTPRequestOperation::defaultTimeoutInterval() {
  return platform::Bundle::mainBundle()->positiveSetting("HTTPTimeout", kFallbackTimeout, kLongestSettingSeconds);
}

double HTTPRequestOperation::defaultDeadline() {
  return platform::Bundle::mainBundle()->positiveSetting("HTTPDeadline", kFallbackDeadline, kLongestSettingSeconds);
}

std::int64_t HTTPRequestOperation::defaultMaximumContentLength() {
  return static_cast<std::int64_t>(
      platform::Bundle::mainBundle()->countSetting("HTTPAnswerLimit", kFallbackAnswerLimit, kLargestAnswerLimit));
}

std::int64_t HTTPRequestOperation::defaultMaximumHeaderLength() {
  return static_cast<std::int64_t>(
      platform::Bundle::mainBundle()->countSetting("HTTPHeaderLimit", kFallbackHeaderLimit, kLargestHeaderLimit));
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperation::create(std::string url) {
  return std::shared_ptr<HTTPRequestOperation>(new HTTPRequestOperation(std::move(url)));
}

// The bundle settings are read once, when the operation is made; the setters then change only this
// operation.
HTTPRequestOperation::HTTPRequestOperation(std::string url)
    : url_(std::move(url)),
      timeoutInterval_(defaultTimeoutInterval()),
      deadline_(defaultDeadline()),
      maximumContentLength_(defaultMaximumContentLength()),
      maximumHeaderLength_(defaultMaximumHeaderLength()) {}

void HTTPRequestOperation::setCompletionBlockWithSuccess(SuccessBlock success, FailureBlock failure) {
  success_ = std::move(success);
  failure_ = std::move(failure);
}

void HTTPRequestOperation::setShouldExecuteAsBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
  expirationHandler_ = std::move(handler);
}

// --- Start, cancel, time-out ---------------------------------------------------------------------

void HTTPRequestOperation::start() {
  State expected = State::Ready;
  // The compare-and-swap lets only the first start() proceed. A second call, or a call after
  // finish, finds a state other than Ready and returns.
  if (!state_.compare_exchange_strong(expected, State::Executing)) return;
  // self_ keeps the operation alive while it runs, even after the caller drops it; finish moves it
  // out at the end.
  self_ = shared_from_this();
  if (expirationHandler_) {
    std::weak_ptr<HTTPRequestOperation> weak = self_;
    // The expiry callback holds only a weak reference and its own copy of the handler.
    // releaseBlocks clearing expirationHandler_ therefore does not remove it, and the background
    // task does not keep the operation alive.
    backgroundTask_ = ui::Application::shared().beginBackgroundTask([weak, handler = expirationHandler_] {
      handler();
      if (auto operation = weak.lock()) {
        operation->cancel();
        operation->endBackgroundTask();
      }
    });
  }
  startTime_ = platform::dispatch::now();
  windowStart_ = startTime_;
  lastActivity_.store(startTime_);
  // With the idle and running times both 0, nothing is due yet, so the timer is set for the
  // nearest bound: a 30 s time-out and a 60 s deadline give 30 s.
  checkStall();  // arms the watchdog
  detail::postToNetworkThread([self = self_] { self->beginTransfer(); });
}

void HTTPRequestOperation::cancel() {
  if (isFinished()) return;
  Stop none = Stop::None;
  // Only a run with no reason recorded yet becomes Cancelled; a time-out recorded earlier stays
  // the reason that finish reports.
  stop_.compare_exchange_strong(none, Stop::Cancelled);
  // Before start() there is no transfer to abort. beginTransfer later sees the Cancelled reason
  // and reports at once, and finish turns it into URLError::Cancelled.
  if (state_.load() == State::Ready) return;  // fails when started
  detail::postToNetworkThread([self = shared_from_this()] { self->abortTransfer(); });
}

void HTTPRequestOperation::armWatchdog(double delay) {
  std::weak_ptr<HTTPRequestOperation> weak = weak_from_this();
  // The timer holds only a weak reference, so it does not keep a dropped operation alive.
  watchdog_.start(delay, [weak] {
    if (auto operation = weak.lock()) operation->checkStall();
  });
}

// Ends a transfer that has been silent for the time-out, has run past its deadline or has received
// too little over a window of the least rate; else looks again when the nearest of these falls due.
void HTTPRequestOperation::checkStall() {
  if (isFinished()) return;
  const double now = platform::dispatch::now();
  const double idle = now - lastActivity_.load();
  const double running = now - startTime_;
  const bool silent = timeoutInterval_ > 0 && idle >= timeoutInterval_;
  const bool late = deadline_ > 0 && running >= deadline_;
  bool slow = false;
  const bool rated = leastRate_ > 0 && rateWindow_ > 0;
  // The rate is judged only once a whole window has passed, and a new window then starts from now,
  // whatever the verdict. At 1024 bytes a second over 60 s, a window needs 61440 bytes, so 50000
  // counts as slow.
  if (rated && now - windowStart_ >= rateWindow_) {
    const std::int64_t received = received_.load();
    slow = static_cast<double>(received - windowStartBytes_) < leastRate_ * (now - windowStart_);
    windowStart_ = now;
    windowStartBytes_ = received;
  }
  // When nothing is due, the timer is set for whichever bound comes first. An idle time of 10 s
  // against a 30 s time-out, with 50 s run against a 60 s deadline, gives 10 s. With no bound at
  // all, wait stays -1 and no timer is set.
  if (!silent && !late && !slow) {
    double wait = -1;
    const auto nearer = [&wait](double due) {
      if (wait < 0 || due < wait) wait = due;
    };
    if (timeoutInterval_ > 0) nearer(timeoutInterval_ - idle);
    if (deadline_ > 0) nearer(deadline_ - running);
    if (rated) nearer(windowStart_ + rateWindow_ - now);
    if (wait >= 0) armWatchdog(wait);
    return;
  }
  Stop none = Stop::None;
  // If cancel() got there first, the reason stays Cancelled and its abort is already posted;
  // either way the timer is not set again.
  if (!stop_.compare_exchange_strong(none, Stop::TimedOut)) return;
  detail::postToNetworkThread([self = shared_from_this()] { self->abortTransfer(); });
}

std::optional<NetworkError> HTTPRequestOperation::refuseLength(std::int64_t bytes) const {
  // An unknown length arrives as -1, which never exceeds a positive limit.
  if (maximumContentLength_ <= 0 || bytes <= maximumContentLength_) return std::nullopt;
  return NetworkError::url(URLError::DataLengthExceedsMaximum, url_);
}

void HTTPRequestOperation::endBackgroundTask() {
  // The guard lets both the expiry callback and finish call this while the task is ended only
  // once.
  if (backgroundTask_ == ui::Application::kInvalidBackgroundTask) return;
  ui::Application::shared().endBackgroundTask(backgroundTask_);
  backgroundTask_ = ui::Application::kInvalidBackgroundTask;
}

// --- The transfer (network thread) ---------------------------------------------------------------

void HTTPRequestOperation::beginTransfer() {
  // Every ending goes through report, which runs finish on the main queue.
  auto report = [self = shared_from_this()](std::optional<NetworkError> error) {
    platform::dispatch::mainQueue()->async([self, error = std::move(error)] { self->finish(error); });
  };
  // Cancelled or timed out before the request left: nothing is sent, and finish maps the recorded
  // reason to its error.
  if (stop_.load() != Stop::None) return report(std::nullopt);
  if (auto error = prepareTransfer()) {
    // endTransfer runs on this path too, so a subclass can close what prepareTransfer opened.
    endTransfer();
    return report(std::move(error));
  }
  auto self = shared_from_this();
  detail::Transfer::Handlers handlers;
  handlers.response = [self](const detail::ResponseHead& head) -> std::optional<NetworkError> {
    self->statusCode_ = head.statusCode;
    self->reasonPhrase_ = head.reasonPhrase;
    self->contentType_ = head.contentType;
    self->expectedLength_ = head.expectedLength;
    self->lastActivity_.store(platform::dispatch::now());
    return self->refuseLength(head.expectedLength);
  };
  handlers.data = [self](const char* bytes, std::size_t length) -> std::optional<NetworkError> {
    self->lastActivity_.store(platform::dispatch::now());
    // The limit is checked before the chunk is handed on, so a chunk that would pass
    // maximumContentLength is never stored or written. totalRead_ counts only the chunks that were
    // accepted.
    if (auto error = self->refuseLength(self->totalRead_ + static_cast<std::int64_t>(length))) return error;
    if (auto error = self->receiveData(bytes, length)) return error;
    self->totalRead_ += static_cast<std::int64_t>(length);
    self->received_.store(self->totalRead_);
    const auto read = static_cast<std::int64_t>(length);
    // The counts are copied now because the main queue runs this later. A report that arrives
    // after finish is dropped by the isFinished test.
    platform::dispatch::mainQueue()->async([self, read, total = self->totalRead_, expected = self->expectedLength_] {
      if (!self->isFinished()) self->reportProgress(read, total, expected);
    });
    return std::nullopt;
  };
  handlers.finished = [self, report](std::optional<NetworkError> error) {
    // Dropping transfer_ first means a late abortTransfer finds nothing to abort.
    self->transfer_.reset();
    self->endTransfer();
    report(std::move(error));
  };
  // The headers count against the answer's limit as well as their own.
  std::int64_t headLimit = maximumHeaderLength_;
  // The head limit is the smaller of the two positive limits. A header limit of 64 KiB with a body
  // limit of 1 MiB gives 64 KiB; a body limit of 32 KiB gives 32 KiB; a header limit of 0 with a
  // body limit of 1 MiB gives 1 MiB.
  if (maximumContentLength_ > 0 && (headLimit <= 0 || maximumContentLength_ < headLimit))
    headLimit = maximumContentLength_;
  NetworkError urlError;
  transfer_ = detail::Transfer::start(url_, headLimit, std::move(handlers), &urlError);
  // Without a transfer, the error that start wrote into urlError is reported here, after the same
  // cleanup.
  if (!transfer_) {
    endTransfer();
    report(urlError);
  }
}

void HTTPRequestOperation::abortTransfer() {
  // Nothing happens before the transfer exists, or after the finished handler has dropped it.
  if (transfer_) transfer_->abort();
}

std::optional<NetworkError> HTTPRequestOperation::receiveData(const char* bytes, std::size_t length) {
  // The default keeps the whole body in memory; the length check in the data handler bounds its
  // size.
  body_.insert(body_.end(), reinterpret_cast<const std::uint8_t*>(bytes),
               reinterpret_cast<const std::uint8_t*>(bytes) + length);
  return std::nullopt;
}

// --- The end (main thread) -----------------------------------------------------------------------

std::optional<NetworkError> HTTPRequestOperation::makeResponseObject(platform::Value& responseObject) {
  // Without a serializer, the raw body is the response object.
  if (!serializer_) {
    responseObject = platform::Value(body_);
    return std::nullopt;
  }
  NetworkError error;
  auto object = serializer_->responseObject(contentType_, body_, url_, &error);
  if (!object) return error;
  responseObject = std::move(*object);
  return std::nullopt;
}

void HTTPRequestOperation::reportProgress(std::int64_t bytesRead, std::int64_t totalBytesRead,
                                          std::int64_t totalBytesExpected) {
  if (progress_) progress_(bytesRead, totalBytesRead, totalBytesExpected);
}

void HTTPRequestOperation::releaseBlocks() {
  success_ = nullptr;
  failure_ = nullptr;
  progress_ = nullptr;
  expirationHandler_ = nullptr;
}

void HTTPRequestOperation::finish(std::optional<NetworkError> transferError) {
  State running = State::Executing;
  // Only the first call gets past this point, so the blocks run at most once, however many reports
  // are posted.
  if (!state_.compare_exchange_strong(running, State::Finished)) return;
  watchdog_.stop();

  std::optional<NetworkError> error;
  // A cancel or a time-out outranks whatever error the aborted transfer produced.
  switch (stop_.load()) {
    case Stop::Cancelled: error = NetworkError::url(URLError::Cancelled, url_); break;
    case Stop::TimedOut: error = NetworkError::url(URLError::TimedOut, url_); break;
    case Stop::None: error = std::move(transferError); break;
  }
  // The status is judged only when nothing else failed. A 404 with the phrase "Not Found" gives
  // "Request failed: not found (404)".
  if (!error && (statusCode_ < 200 || statusCode_ > 299)) {
    const std::string reason = reasonPhrase_.empty() ? std::string("no status") : lowercase(reasonPhrase_);
    error = NetworkError{ResponseErrorDomain, URLError::BadServerResponse,
                         "Request failed: " + reason + " (" + std::to_string(statusCode_) + ")", url_};
  }
  platform::Value responseObject;
  if (!error) error = makeResponseObject(responseObject);
  // Any failure, including a response object that cannot be made, removes what a subclass wrote.
  if (error) discardOutput();
  error_ = error;
  endBackgroundTask();

  // The blocks go with the run, so that nothing they hold outlives it.
  auto success = std::move(success_);
  auto failure = std::move(failure_);
  releaseBlocks();
  // The blocks were moved out before releaseBlocks so they can still run once here. keep holds the
  // last reference, so the operation outlives its callbacks even if they drop it.
  auto keep = std::move(self_);
  if (error) {
    if (failure) failure(*this, *error);
  } else if (success) {
    success(*this, responseObject);
  }
}

}  // namespace platform::network
