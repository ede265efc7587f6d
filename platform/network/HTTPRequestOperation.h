#pragma once
// One HTTP GET as an operation: started with start(), it runs on the network thread and reports
// on the main queue (progress, then success or failure, exactly one of them). It can be cancelled,
// run as a background task of the application, and it fails with URLError::TimedOut when no data
// arrives for `timeoutInterval` seconds on the dispatch clock (default: the main bundle's setting
// "HTTPTimeout", else 30 seconds) or when it has run for `deadline` seconds, however steadily data
// arrives (default: the setting "HTTPDeadline", else 60 seconds), or when it receives fewer than
// `leastRate` bytes a second over a window of `rateWindow` seconds (none by default; a download's
// own bound in place of a deadline).
//
// A peer cannot make it hold more than `maximumContentLength` bytes (default: the setting
// "HTTPAnswerLimit", else 1 MiB): a response that announces more, or whose body passes that many
// bytes, fails at once with URLError::DataLengthExceedsMaximum. Its headers count too: a head (with
// any interim heads and a chunked body's trailer) of more than `maximumHeaderLength` bytes (default:
// the setting "HTTPHeaderLimit", else 64 KiB), or of more than `maximumContentLength`, fails the
// same way as soon as it passes that many, with a description that says the headers are too large.
//
// Without a response serializer the response object is the body as data; with the JSON serializer
// it is the parsed JSON. A status outside 200-299 fails with URLError::BadServerResponse in
// ResponseErrorDomain. The operation keeps itself alive while it runs, so callers may drop it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Value.h"
#include "platform/network/JSONResponseSerializer.h"
#include "platform/network/NetworkError.h"

namespace platform::network {

namespace detail {
class Transfer;
}

class HTTPRequestOperation : public std::enable_shared_from_this<HTTPRequestOperation> {
 public:
  using SuccessBlock = std::function<void(HTTPRequestOperation& operation, const platform::Value& responseObject)>;
  using FailureBlock = std::function<void(HTTPRequestOperation& operation, const NetworkError& error)>;
  // Bytes of the last read, bytes read so far, bytes expected (-1 when the length is unknown).
  using ProgressBlock = std::function<void(std::int64_t bytesRead, std::int64_t totalBytesRead,
                                           std::int64_t totalBytesExpected)>;

  static std::shared_ptr<HTTPRequestOperation> create(std::string url);
  virtual ~HTTPRequestOperation() = default;
  HTTPRequestOperation(const HTTPRequestOperation&) = delete;
  HTTPRequestOperation& operator=(const HTTPRequestOperation&) = delete;

  const std::string& url() const { return url_; }

  // Configuration, before start().
  void setResponseSerializer(std::optional<JSONResponseSerializer> serializer) { serializer_ = std::move(serializer); }
  void setCompletionBlockWithSuccess(SuccessBlock success, FailureBlock failure);
  void setDownloadProgressBlock(ProgressBlock block) { progress_ = std::move(block); }
  // Runs the operation as a background task of the application. When the background time runs
  // out, the handler runs (on the main queue), then the operation is cancelled and the task ended.
  void setShouldExecuteAsBackgroundTaskWithExpirationHandler(std::function<void()> handler);
  // Seconds without data after which the transfer fails; 0 or less waits for ever.
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
  double timeoutInterval() const { return timeoutInterval_; }
  // Seconds from start() after which the transfer fails, data or not; 0 or less: none.
  void setDeadline(double seconds) { deadline_ = seconds; }
  double deadline() const { return deadline_; }
  // The least rate: fewer than `bytesPerSecond` bytes of body a second over any window of
  // `windowSeconds` seconds from start() (windows one after the other) fails the transfer; 0 or
  // less for either: none.
  void setLeastRate(double bytesPerSecond, double windowSeconds) {
    leastRate_ = bytesPerSecond;
    rateWindow_ = windowSeconds;
  }
  double leastRate() const { return leastRate_; }
  double rateWindow() const { return rateWindow_; }
  // Bytes of body the operation takes at most; 0 or less: no limit.
  void setMaximumContentLength(std::int64_t bytes) { maximumContentLength_ = bytes; }
  std::int64_t maximumContentLength() const { return maximumContentLength_; }
  // Bytes of headers the operation takes at most (never more than maximumContentLength); 0 or
  // less: no limit but that.
  void setMaximumHeaderLength(std::int64_t bytes) { maximumHeaderLength_ = bytes; }
  std::int64_t maximumHeaderLength() const { return maximumHeaderLength_; }

  // Sends the request (once; later calls do nothing).
  void start();
  // Stops the operation; it fails with URLError::Cancelled unless it has finished already. A
  // cancelled operation that was never started fails when it is started.
  void cancel();

  bool isExecuting() const { return state_.load() == State::Executing; }
  bool isFinished() const { return state_.load() == State::Finished; }
  bool isCancelled() const { return stop_.load() == Stop::Cancelled; }

  // The response, once the operation has finished (read on the main thread).
  int responseStatusCode() const { return statusCode_; }
  const std::string& responseContentType() const { return contentType_; }
  const platform::Data& responseData() const { return body_; }
  const std::optional<NetworkError>& error() const { return error_; }

  // The longest time a setting may give (a day): longer is taken for a mistake, and its default
  // stands. The byte limits are counts (a fraction rounds up), each with a largest value of its own.
  static constexpr double kLongestSettingSeconds = 24 * 60 * 60;
  // The main bundle's "HTTPTimeout" setting, else 30 seconds.
  static double defaultTimeoutInterval();
  // The main bundle's "HTTPDeadline" setting, else 60 seconds.
  static double defaultDeadline();
  // The main bundle's "HTTPAnswerLimit" setting, else 1 MiB.
  static std::int64_t defaultMaximumContentLength();
  // The main bundle's "HTTPHeaderLimit" setting, else 64 KiB.
  static std::int64_t defaultMaximumHeaderLength();

 protected:
  explicit HTTPRequestOperation(std::string url);

  // On the network thread: before the request leaves, and for each chunk of the body (the
  // default keeps the body in memory). An error fails the operation.
  virtual std::optional<NetworkError> prepareTransfer() { return std::nullopt; }
  virtual std::optional<NetworkError> receiveData(const char* bytes, std::size_t length);
  // On the network thread, when the transfer has ended, whatever the outcome.
  virtual void endTransfer() {}
  // On the main thread, once the body arrived whole with an acceptable status: the response
  // object, or an error that fails the operation.
  virtual std::optional<NetworkError> makeResponseObject(platform::Value& responseObject);
  // On the main thread, when the operation fails: remove what it wrote.
  virtual void discardOutput() {}
  // On the main thread, for each chunk read.
  virtual void reportProgress(std::int64_t bytesRead, std::int64_t totalBytesRead, std::int64_t totalBytesExpected);
  // On the main thread, when the operation ends: drop the blocks of the run.
  virtual void releaseBlocks();

 private:
  enum class State { Ready, Executing, Finished };
  enum class Stop { None, Cancelled, TimedOut };

  void beginTransfer();  // network thread
  void abortTransfer();  // network thread
  void finish(std::optional<NetworkError> transferError);  // main thread
  void armWatchdog(double delay);
  void checkStall();
  std::optional<NetworkError> refuseLength(std::int64_t bytes) const;
  void endBackgroundTask();

  std::string url_;
  std::optional<JSONResponseSerializer> serializer_;
  SuccessBlock success_;
  FailureBlock failure_;
  ProgressBlock progress_;
  std::function<void()> expirationHandler_;
  double timeoutInterval_;
  double deadline_;
  double leastRate_ = 0;
  double rateWindow_ = 0;
  std::int64_t maximumContentLength_;
  std::int64_t maximumHeaderLength_;
  double startTime_ = 0;
  double windowStart_ = 0;  // main thread: the least rate's current window
  std::int64_t windowStartBytes_ = 0;

  std::atomic<State> state_{State::Ready};
  std::atomic<Stop> stop_{Stop::None};
  std::atomic<double> lastActivity_{0};
  std::atomic<std::int64_t> received_{0};       // bytes of body taken so far
  std::shared_ptr<HTTPRequestOperation> self_;  // held while running
  platform::dispatch::OwnedTimer watchdog_;  // stops when the operation goes
  std::uint64_t backgroundTask_ = 0;

  // Network thread while running; read on the main thread once finished.
  std::shared_ptr<detail::Transfer> transfer_;
  int statusCode_ = 0;
  std::string reasonPhrase_;
  std::string contentType_;
  std::int64_t expectedLength_ = -1;
  std::int64_t totalRead_ = 0;
  platform::Data body_;
  std::optional<NetworkError> error_;
};

}  // namespace platform::network
