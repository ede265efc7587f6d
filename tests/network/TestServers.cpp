/*
 * Starts loopback servers for network tests. The servers are a listening socket that never
 * accepts, a port that is freed at once, a raw-socket server that hands each request's path to a
 * test callback on its own thread, and an httplib server whose routes misbehave. RawServer's
 * destructor sets stopping_ and shuts down its sockets so that the blocked accept, recv or send
 * returns and the thread can be joined. FaultyServer's routes share Impl's mutex, condition
 * variable and stopping flag. sendPacedChunk and the destructor notify these to release content
 * providers that are waiting.
 */
#include "TestServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace network_tests {

namespace {

int listeningSocket(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(fd);
    throw std::runtime_error("bind");
  }
  *port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

// Nothing ever calls accept, so connections complete in the kernel's backlog of 16 and never get
// an answer.
SilentListener::SilentListener() { fd_ = listeningSocket(&port_); }

SilentListener::~SilentListener() {
  if (fd_ >= 0) ::close(fd_);
}

// The socket is closed at once, so connecting to this port is refused unless something else binds
// it in the meantime.
int closedPort() {
  int port = -1;
  ::close(listeningSocket(&port));
  return port;
}

RawServer::RawServer(std::function<void(const std::string& path, const Send& send)> answer)
    : answer_(std::move(answer)) {
  listener_ = listeningSocket(&port_);
  // The thread starts last, after listener_ and port_ are set, because serve reads listener_ on
  // the new thread.
  thread_ = std::thread([this] { serve(); });
}

RawServer::~RawServer() {
  // stopping_ is set before the shutdowns wake the blocked calls, so serve and sendAll see it and
  // end. The join must come before listener_ is closed.
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);  // wakes the accept
  // This only shuts the connection down, which makes a blocked recv or send return. serve still
  // closes the descriptor itself.
  if (const int connection = connection_.load(); connection >= 0) ::shutdown(connection, SHUT_RDWR);
  thread_.join();
  ::close(listener_);
}

// Loops because send may take fewer bytes than asked, and sent_ counts each partial write.
// MSG_NOSIGNAL turns a vanished peer into an error instead of SIGPIPE.
bool RawServer::sendAll(int connection, std::string_view bytes) {
  while (!bytes.empty()) {
    if (stopping_) return false;
    const ssize_t n = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent_ += static_cast<std::size_t>(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void RawServer::serve() {
  while (!stopping_) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR) continue;
      // Any other accept error, including the one the destructor's shutdown causes, ends the
      // thread.
      return;
    }
    connection_ = connection;
    // The request's head: "GET <path> HTTP/1.1" and its headers, up to the blank line.
    std::string request;
    char buffer[4096];
    // Reads until the blank line, 64 KiB or the peer's close. Bytes after the blank line are kept
    // but unused.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    // With no space, find gives npos, and npos + 1 wraps to 0, so start == 0 rejects the request.
    // For "GET /a HTTP/1.1", start is 4 and end is 6, giving the path "/a".
    const std::size_t start = request.find(' ') + 1, end = request.find(' ', start);
    if (start != 0 && end != std::string::npos)
      answer_(request.substr(start, end - start),
              [this, connection](std::string_view bytes) { return sendAll(connection, bytes); });
    connection_ = -1;
    ::close(connection);
  }
}

std::string patternBytes(std::size_t length) {
  std::string bytes(length, '\0');
  // For example, byte 0 is 3, byte 1 is 10 and byte 36 is 255 % 251 = 4.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 251);
  return bytes;
}

struct FaultyServer::Impl {
  httplib::Server server;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable released;
  bool stopping = false;
  std::atomic<std::size_t> endlessSent{0};
  std::size_t pacedChunks = 0;  // chunks that /paced may send
  // Built once and shared by every route. No provider reads past kLength from it.
  const std::string body = patternBytes(FaultyServer::kLength);

  // Waits until the server stops (60 s at most); false, which ends the answer.
  bool waitForStop() {
    std::unique_lock lock(mutex);
    released.wait_for(lock, std::chrono::seconds(60), [this] { return stopping; });
    // Returns false whether stop woke it or the 60 s ran out, so httplib ends the response short
    // of its announced length.
    return false;
  }
};

FaultyServer::FaultyServer() : impl_(std::make_unique<Impl>()) {
  Impl* impl = impl_.get();
  impl->server.set_keep_alive_max_count(1);
  impl->server.Get("/dropped", [impl](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(kLength, "application/zip",
                                  [impl](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    // The first call writes 100000 bytes. httplib then calls again
                                    // with offset 100000, and returning false cuts the body at
                                    // half.
                                    if (offset >= kLength / 2) return false;  // the connection goes
                                    sink.write(impl->body.data() + offset, kLength / 2 - offset);
                                    return true;
                                  });
  });
  impl->server.Get("/stalled", [impl](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(kLength, "application/zip",
                                  [impl](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    if (offset == 0) {
                                      sink.write(impl->body.data(), kChunk);
                                      return true;
                                    }
                                    return impl->waitForStop();
                                  });
  });
  impl->server.Get(R"(/dribble(/.*)?)", [impl](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        kLength, "text/html", [impl](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          {
            std::unique_lock lock(impl->mutex);
            // wait_for returns true only once stopping is set, so each byte costs 20 ms until the
            // server stops.
            if (impl->released.wait_for(lock, std::chrono::milliseconds(20), [impl] { return impl->stopping; }))
              return false;
          }
          return sink.write(impl->body.data() + offset, 1);
        });
  });
  impl->server.Get("/paced", [impl](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        kLength, "application/zip", [impl](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          {
            std::unique_lock lock(impl->mutex);
            impl->released.wait_for(lock, std::chrono::seconds(60),
                                    [&] { return impl->stopping || impl->pacedChunks * kPacedChunk > offset; });
            if (impl->pacedChunks * kPacedChunk <= offset) return false;
          }
          return sink.write(impl->body.data() + offset, std::min(kPacedChunk, kLength - offset));
        });
  });
  impl->server.Get(R"(/huge(/.*)?)", [impl](const httplib::Request&, httplib::Response& response) {
    // Announces 3 << 30 bytes but sends only kChunk bytes.
    response.set_content_provider(std::size_t{3} << 30, "text/html",
                                  [impl](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    if (offset == 0) return sink.write(impl->body.data(), kChunk);
                                    return impl->waitForStop();
                                  });
  });
  impl->server.Get(R"(/endless(/.*)?)", [impl](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/html", [impl](std::size_t, httplib::DataSink& sink) {
      // Each chunk repeats the body's first 65536 bytes. endlessSent counts only the writes that
      // the sink accepted.
      if (!sink.write(impl->body.data(), 65536)) return false;
      impl->endlessSent += 65536;
      std::lock_guard lock(impl->mutex);
      // Read under the mutex because stopping is a plain bool that the destructor writes.
      return !impl->stopping;
    });
  });
  impl->server.Get("/plain", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"State":{"Code":0}})", "text/plain");
  });
  // Binds before the thread starts, so port_ is known when the constructor returns.
  port_ = impl->server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("bind");
  impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!impl->server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

void FaultyServer::sendPacedChunk() {
  {
    std::lock_guard lock(impl_->mutex);
    ++impl_->pacedChunks;
  }
  impl_->released.notify_all();
}

std::size_t FaultyServer::endlessBytesSent() const { return impl_->endlessSent.load(); }

FaultyServer::~FaultyServer() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->released.notify_all();
  // Waiting providers were released just above, so stop and the join are not held by waits of up
  // to 60 s.
  impl_->server.stop();
  impl_->thread.join();
}

}  // namespace network_tests
