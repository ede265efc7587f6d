#include "device/catalogue/CatalogueService.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace catalogue {

namespace {

constexpr const char* Host = "127.0.0.1";
constexpr const char* NoticeFile = "catalogue/notice.json";
constexpr const char* NoNotice = R"({"State":{"Code":0},"Contents":{"Update":0}})";
constexpr const char* JsonType = "text/html";

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A plain file name: letters, digits, "-", "_" and "."; no leading ".".
bool isPlainName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.';
  });
}

}  // namespace

struct CatalogueService::Impl {
  Options options;
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<std::string> requests;
  std::function<void(const std::string&)> logger;

  void record(const httplib::Request& request) {
    std::function<void(const std::string&)> log;
    {
      std::lock_guard lock(mutex);
      requests.push_back(request.target);
      log = logger;
    }
    if (log) log(request.method + " " + request.target);
  }

  void notice(const httplib::Request& request, httplib::Response& response) {
    record(request);
    std::optional<std::string> text;
    if (!options.root.empty()) text = readWholeFile(std::filesystem::path(options.root) / NoticeFile);
    response.set_content(text ? *text : std::string(NoNotice), JsonType);
  }

  void packageURL(const httplib::Request& request, httplib::Response& response) {
    record(request);
    const std::string name = request.get_param_value("name");
    const std::string file = name + ".zip";
    if (!isPlainName(name) || options.packages.empty() ||
        !std::filesystem::is_regular_file(std::filesystem::path(options.packages) / file)) {
      std::string message = "No package named " + (isPlainName(name) ? name : std::string("(invalid)"));
      response.set_content(R"({"State":{"Code":1},"errorMsg":")" + message + R"("})", JsonType);
      return;
    }
    const std::string host = request.has_header("Host") ? request.get_header_value("Host")
                                                         : std::string(Host) + ":" + std::to_string(port);
    response.set_content(R"({"State":{"Code":0},"Contents":{"url":"http://)" + host + "/packages/" + file + R"("}})",
                         JsonType);
  }

  void package(const httplib::Request& request, httplib::Response& response) {
    record(request);
    const std::string file = request.matches[1];
    std::optional<std::string> bytes;
    if (isPlainName(file) && !options.packages.empty())
      bytes = readWholeFile(std::filesystem::path(options.packages) / file);
    if (!bytes) {
      response.status = 404;
      response.set_content("Not Found", "text/plain");
      return;
    }
    response.set_content(std::move(*bytes), "application/zip");
  }

  int port = -1;
  int bindError = 0;  // errno of the last failed bind
};

CatalogueService::CatalogueService(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  Impl* impl = impl_.get();
  // One request per connection: a client's idle connection never holds up stop().
  impl->server.set_keep_alive_max_count(1);
  // SO_REUSEADDR alone (a restarted service gets its port back at once). cpp-httplib would also set
  // SO_REUSEPORT, with which a second service on a port already taken starts and the two answer
  // in turn; without it that second service fails to bind.
  impl->server.set_socket_options([](socket_t socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  impl->server.Get("/Kelto/updateTapestra.php",
                   [impl](const httplib::Request& q, httplib::Response& r) { impl->notice(q, r); });
  impl->server.Get("/Kelto/package.php",
                   [impl](const httplib::Request& q, httplib::Response& r) { impl->packageURL(q, r); });
  impl->server.Get(R"(/packages/([^/]+))",
                   [impl](const httplib::Request& q, httplib::Response& r) { impl->package(q, r); });
  impl->server.set_error_handler([impl](const httplib::Request& q, httplib::Response& r) {
    if (r.status == 404 && r.body.empty()) {
      impl->record(q);
      r.set_content("Not Found", "text/plain");
    }
  });
}

CatalogueService::~CatalogueService() { stop(); }

int CatalogueService::bind() {
  if (port_ > 0) return port_;
  const int wanted = impl_->options.port;
  const bool bound = wanted == 0 ? (port_ = impl_->server.bind_to_any_port(Host)) > 0
                                 : impl_->server.bind_to_port(Host, wanted) && (port_ = wanted) > 0;
  if (!bound) {
    port_ = -1;
    impl_->bindError = errno;
  }
  impl_->port = port_;
  return port_;
}

std::string CatalogueService::bindError() const { return std::strerror(impl_->bindError); }

void CatalogueService::run() {
  if (bind() > 0) impl_->server.listen_after_bind();
}

int CatalogueService::startInBackground() {
  if (bind() <= 0) return -1;
  impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
  // The socket listens already; wait until the server runs, so that stop() reaches it.
  for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void CatalogueService::stop() {
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string CatalogueService::baseURL() const { return std::string("http://") + Host + ":" + std::to_string(port_); }

std::vector<std::string> CatalogueService::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void CatalogueService::setRequestLogger(std::function<void(const std::string& line)> logger) {
  std::lock_guard lock(impl_->mutex);
  impl_->logger = std::move(logger);
}

}  // namespace catalogue
