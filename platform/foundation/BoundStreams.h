#pragma once
// Byte streams and the bound pair: an output stream whose bytes come out of an input stream,
// through a bounded in-memory ring buffer, as the platform's bound stream pair offers them.
//
// Reading blocks until at least one byte is there or the writing end is closed; writing blocks
// until there is room for at least one byte and writes as much as fits. Closing the output end
// lets the reader take what is buffered and then see the end of the stream; closing the input end
// makes every later (or waiting) write fail. Destroying an end closes it. Each end may be used
// from its own thread.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class InputStream {
 public:
  virtual ~InputStream() = default;
  // Bytes read (at least one), 0 at the end of the stream, -1 when the stream is closed.
  virtual std::ptrdiff_t read(std::uint8_t* buffer, std::size_t maxLength) = 0;
  // Whether a read would return at once with bytes.
  virtual bool hasBytesAvailable() const = 0;
  virtual void close() = 0;
};

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // Bytes written (at least one unless `length` is 0), -1 when the stream or its reader is closed.
  virtual std::ptrdiff_t write(const std::uint8_t* buffer, std::size_t length) = 0;
  // Whether a write would return at once having written.
  virtual bool hasSpaceAvailable() const = 0;
  virtual void close() = 0;
};

struct BoundStreamPair {
  std::shared_ptr<InputStream> input;
  std::shared_ptr<OutputStream> output;
};

// A new pair over a buffer of `bufferSize` bytes (at least one).
BoundStreamPair createBoundStreamPair(std::size_t bufferSize);

}  // namespace platform
