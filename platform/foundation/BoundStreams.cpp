/*
 * Implements the bound pair as two stream objects sharing one Channel through shared_ptr. The
 * writer appends at the ring's tail and the reader takes from its head. Both wait on and notify
 * one condition variable whenever count or a closed flag changes. Either end outliving the other
 * still finds the channel, and because destroying an end closes it, the other end's next call or
 * wait ends.
 */
#include "platform/foundation/BoundStreams.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// The ring buffer the two ends share.
struct Channel {
  // A requested size of 0 becomes a one-byte ring, so the modulo arithmetic never divides by zero.
  explicit Channel(std::size_t capacity) : ring(std::max<std::size_t>(capacity, 1)) {}

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::uint8_t> ring;
  std::size_t head = 0;   // next byte to read
  std::size_t count = 0;  // bytes buffered
  bool inputClosed = false;
  bool outputClosed = false;
};

class BoundInputStream final : public InputStream {
 public:
  explicit BoundInputStream(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
  ~BoundInputStream() override { close(); }

  std::ptrdiff_t read(std::uint8_t* buffer, std::size_t maxLength) override {
    Channel& c = *channel_;
    std::unique_lock lock(c.mutex);
    if (c.inputClosed) return -1;
    if (maxLength == 0) return 0;
    c.changed.wait(lock, [&c] { return c.count > 0 || c.outputClosed || c.inputClosed; });
    // Checked again after the wait: a close of this end while waiting wins over buffered bytes.
    if (c.inputClosed) return -1;
    if (c.count == 0) return 0;  // the writer closed and everything was read
    const std::size_t n = std::min(maxLength, c.count);
    // Example: ring of 4, head 3, count 2, maxLength 8: n is 2, the bytes come from slots 3 and 0,
    // and head becomes 1.
    for (std::size_t i = 0; i < n; ++i) buffer[i] = c.ring[(c.head + i) % c.ring.size()];
    c.head = (c.head + n) % c.ring.size();
    c.count -= n;
    // One notify_all serves both sides, because readers and writers wait on the same variable.
    c.changed.notify_all();
    return static_cast<std::ptrdiff_t>(n);
  }

  bool hasBytesAvailable() const override {
    std::lock_guard lock(channel_->mutex);
    return !channel_->inputClosed && channel_->count > 0;
  }

  void close() override {
    std::lock_guard lock(channel_->mutex);
    channel_->inputClosed = true;
    channel_->changed.notify_all();
  }

 private:
  std::shared_ptr<Channel> channel_;
};

class BoundOutputStream final : public OutputStream {
 public:
  explicit BoundOutputStream(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
  ~BoundOutputStream() override { close(); }

  std::ptrdiff_t write(const std::uint8_t* buffer, std::size_t length) override {
    Channel& c = *channel_;
    std::unique_lock lock(c.mutex);
    if (c.outputClosed || c.inputClosed) return -1;
    if (length == 0) return 0;
    c.changed.wait(lock, [&c] { return c.count < c.ring.size() || c.outputClosed || c.inputClosed; });
    if (c.outputClosed || c.inputClosed) return -1;
    const std::size_t n = std::min(length, c.ring.size() - c.count);
    // Example: ring of 4, head 1, count 2: tail is 3, and writing 5 bytes stores 2 of them, in
    // slots 3 and 0.
    const std::size_t tail = (c.head + c.count) % c.ring.size();
    for (std::size_t i = 0; i < n; ++i) c.ring[(tail + i) % c.ring.size()] = buffer[i];
    c.count += n;
    c.changed.notify_all();
    return static_cast<std::ptrdiff_t>(n);
  }

  bool hasSpaceAvailable() const override {
    std::lock_guard lock(channel_->mutex);
    const Channel& c = *channel_;
    return !c.outputClosed && !c.inputClosed && c.count < c.ring.size();
  }

  void close() override {
    std::lock_guard lock(channel_->mutex);
    channel_->outputClosed = true;
    channel_->changed.notify_all();
  }

 private:
  std::shared_ptr<Channel> channel_;
};

}  // namespace

BoundStreamPair createBoundStreamPair(std::size_t bufferSize) {
  auto channel = std::make_shared<Channel>(bufferSize);
  return {std::make_shared<BoundInputStream>(channel), std::make_shared<BoundOutputStream>(channel)};
}

}  // namespace platform
