#pragma once
// One HTTP GET on the network thread, reported in steps: the response head, each chunk of
// the body as it is read, and the end. Every member and handler runs on the network thread.
// Redirections (to http or https, never from https to http) are followed, up to ten. The heads
// of an answer (with a chunked body's trailer) may hold `headLimit` bytes at most: past that the
// transfer fails with URLError::DataLengthExceedsMaximum, saying that the headers are too large.
// Internal to the network module.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/network/NetworkError.h"

namespace platform::network::detail {

struct ResponseHead {
  int statusCode = 0;           // 0 when the reply carried no HTTP status
  std::string reasonPhrase;
  std::string contentType;      // the Content-Type header as sent, "" without one
  std::int64_t expectedLength = -1;  // the Content-Length, -1 when unknown
};

class Transfer : public std::enable_shared_from_this<Transfer> {
 public:
  struct Handlers {
    // Once, when the answer's head has arrived (before any chunk of its body; not at all when the
    // transfer fails before); an error stops the transfer and becomes its result.
    std::function<std::optional<NetworkError>(const ResponseHead&)> response;
    // Each chunk of the body; an error stops the transfer and becomes its result.
    std::function<std::optional<NetworkError>(const char* bytes, std::size_t length)> data;
    // Once, at the end: nullopt when the whole body arrived.
    std::function<void(std::optional<NetworkError>)> finished;
  };

  // Sends the request; nullptr (with *error set) when the URL is no HTTP URL. `headLimit`: bytes;
  // 0 or less, none.
  static std::shared_ptr<Transfer> start(const std::string& url, std::int64_t headLimit, Handlers handlers,
                                         NetworkError* error);
  ~Transfer();

  // Stops the transfer; `finished` follows with the cancellation (unless it ran already).
  void abort();

  struct Impl;

 private:
  Transfer() = default;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::network::detail
