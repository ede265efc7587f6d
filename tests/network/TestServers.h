#pragma once
// Servers for network tests on loopback: the catalogue service of the device, started in the
// test's process, and servers that misbehave on purpose.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "device/catalogue/CatalogueService.h"

namespace network_tests {

// A socket that listens and never accepts: the kernel takes the connection, nobody answers.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  int port() const { return port_; }
  std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = -1;
};

// A port on which nothing listens (it was free a moment ago).
int closedPort();

// An HTTP server with faulty answers. Each announces `kLength` bytes of body:
//   /dropped   sends half of them, then closes the connection
//   /stalled   sends the first `kChunk` bytes, then sends nothing more until the server stops
//   /dribble   sends one byte every 20 ms (real time) until the server stops
//   /paced     sends `kPacedChunk` bytes each time the test calls sendPacedChunk()
//   /plain     a JSON object as "text/plain"
//   /missing   404
// and these announce more, or nothing:
//   /huge      announces 3 GB, sends the first `kChunk` bytes, then nothing more until the server stops
//   /endless   announces no length and sends bytes as fast as they are taken, for ever
// A path that starts with /dribble/, /huge/ or /endless/ answers the same ("text/html"), so that
// the server can stand in for the catalogue.
class FaultyServer {
 public:
  static constexpr std::size_t kLength = 200000;
  static constexpr std::size_t kChunk = 1000;
  static constexpr std::size_t kPacedChunk = 10000;

  FaultyServer();
  ~FaultyServer();
  FaultyServer(const FaultyServer&) = delete;
  FaultyServer& operator=(const FaultyServer&) = delete;
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Lets /paced send its next chunk.
  void sendPacedChunk();
  // Bytes that /endless has sent so far.
  std::size_t endlessBytesSent() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  int port_ = -1;
};

// A server on loopback whose answers the test writes byte for byte on a raw socket: answers that no
// HTTP server library sends (heads of any size, or without end). Connections are taken one after
// the other; `answer` gets the request's path and writes with `send`, which is false once the peer
// has gone or the server stops.
class RawServer {
 public:
  using Send = std::function<bool(std::string_view bytes)>;
  explicit RawServer(std::function<void(const std::string& path, const Send& send)> answer);
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Bytes sent so far, over all connections.
  std::size_t bytesSent() const { return sent_.load(); }

 private:
  void serve();
  bool sendAll(int connection, std::string_view bytes);

  std::function<void(const std::string&, const Send&)> answer_;
  int listener_ = -1;
  int port_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connection_{-1};
  std::atomic<std::size_t> sent_{0};
  std::thread thread_;
};

// The body served for the faulty paths and by tests as a package: byte i is (i * 7 + 3) mod 251.
std::string patternBytes(std::size_t length);

}  // namespace network_tests
