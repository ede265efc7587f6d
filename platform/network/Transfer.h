#pragma once
// One HTTP GET on the network thread, reported in steps: the response head, each chunk of
// the body as it is read, and the end. Every member and handler runs on the network thread.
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
    // Once, when the head has arrived (at the latest before the first chunk, or at the end when the
    // body is empty); an error stops the transfer and becomes its result.
    std::function<std::optional<NetworkError>(const ResponseHead&)> response;
    // Each chunk of the body; an error stops the transfer and becomes its result.
    std::function<std::optional<NetworkError>(const char* bytes, std::size_t length)> data;
    // Once, at the end: nullopt when the whole body arrived.
    std::function<void(std::optional<NetworkError>)> finished;
  };

  // Sends the request; nullptr (with *error set) when the URL is no HTTP URL.
  static std::shared_ptr<Transfer> start(const std::string& url, Handlers handlers, NetworkError* error);
  ~Transfer();

  // Stops the transfer; `finished` follows with the cancellation (unless it ran already).
  void abort();

  struct Impl;

 private:
  Transfer() = default;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::network::detail
