#pragma once
// Servers for network tests on loopback: the catalogue service of the device, started in the
// test's process, and servers that misbehave on purpose.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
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

// The body served for the faulty paths and by tests as a package: byte i is (i * 7 + 3) mod 251.
std::string patternBytes(std::size_t length);

}  // namespace network_tests
