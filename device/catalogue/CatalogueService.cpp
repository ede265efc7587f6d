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

#include "engine/ZipTools/ZipExtraction.h"
#include "platform/crypto/Crypto.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Value.h"
#include "shared/packages/PackageSeal.h"
#include "shared/tables/CreativeWallpapers.h"

namespace catalogue {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kNoticeFile = "catalogue/notice.json";
// Sent when there is no root or the notice file cannot be read.
constexpr const char* kNoNotice = R"({"State":{"Code":0},"Contents":{"Update":0}})";
constexpr const char* kJsonType = "text/html";
constexpr const char* kAppSettings = "Applications/Tapestra.app/Settings.plist";
// Caps the bytes read from a package's Info.plist at 1 << 20, that is 1 MiB.
constexpr std::size_t kMaximumInfoBytes = 1 << 20;

// No value when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A plain file name: letters, digits, "-", "_" and "."; no leading ".".
bool isPlainName(const std::string& name) {
  // The leading-dot rule turns away "." and "..", and any "/" fails the character test, so a plain
  // name cannot leave its folder.
  if (name.empty() || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.';
  });
}

// Code 1 marks a failure; the message is placed into the JSON text as given.
std::string errorAnswer(const std::string& message) {
  return R"({"State":{"Code":1},"errorMsg":")" + message + R"("})";
}

// The seed of a key file: 64 hexadecimal digits (white space around them is ignored).
std::optional<platform::crypto::Bytes> readSeed(const std::string& path) {
  auto text = readWholeFile(path);
  if (!text) return std::nullopt;
  // An empty or all-white-space file leaves first at npos, and no seed is returned.
  const auto first = text->find_first_not_of(" \t\r\n");
  const auto last = text->find_last_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  // Anything that decodes to a size other than kKeySize bytes is refused.
  auto seed = platform::crypto::hexDecode(std::string_view(*text).substr(first, last - first + 1));
  if (!seed || seed->size() != platform::crypto::ed25519::kKeySize) return std::nullopt;
  return seed;
}

// Each throttled chunk waits this long, so with chunks of a tenth of the rate the package goes out
// at about the rate a second.
constexpr auto kRateStep = std::chrono::milliseconds(100);  // a throttled package goes out in steps

}  // namespace

// Each handler lambda holds a raw Impl*, so Impl must outlive serving; the destructor's stop()
// joins a background thread before impl_ goes.
struct CatalogueService::Impl {
  Options options;
  httplib::Server server;
  std::thread thread;
  // Guards requests and logger, which the server's threads and requests() or setRequestLogger
  // reach at once.
  mutable std::mutex mutex;
  std::vector<std::string> requests;
  std::function<void(const std::string&)> logger;

  // The logger is copied under the lock and called after it is released, so a logger that calls
  // requests() or setRequestLogger does not block on this std::mutex.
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
    // An empty root answers kNoNotice without touching the disk.
    if (!options.root.empty()) text = readWholeFile(std::filesystem::path(options.root) / kNoticeFile);
    response.set_content(text ? *text : std::string(kNoNotice), kJsonType);
  }

  void packageURL(const httplib::Request& request, httplib::Response& response) {
    record(request);
    const std::string wallpaper = request.get_param_value("wallpaper");
    // Only identifiers in the table are served; the unknown one is echoed in the error only when
    // it is a plain name.
    const auto name = CreativeWallpapers::bundleNameOf(wallpaper);
    if (!name) {
      const std::string shown = isPlainName(wallpaper) ? wallpaper : std::string("(invalid)");
      response.set_content(errorAnswer("No wallpaper " + shown), kJsonType);
      return;
    }
    namespace crypto = platform::crypto;
    const std::string file = std::string(*name) + ".zip";
    const std::string packagePath = (std::filesystem::path(options.packages) / file).string();
    // Read in chunks: a package is never held in memory whole.
    const auto digest = options.packages.empty() ? std::nullopt : crypto::sha256OfFile(packagePath);
    // An empty packages option or an unreadable file gives no digest and the "No package" answer.
    if (!digest) {
      response.set_content(errorAnswer("No package named " + std::string(*name)), kJsonType);
      return;
    }
    // Checked after the digest, so a missing package is reported before a missing key.
    if (!seed) {
      response.set_content(errorAnswer("The catalogue has no signing key"), kJsonType);
      return;
    }
    const auto version = packageVersion(packagePath, std::string(*name));
    if (!version) {
      response.set_content(errorAnswer("The package " + std::string(*name) + " gives no version"), kJsonType);
      return;
    }
    const std::string sha256 = crypto::hexEncode(*digest);
    // "signature" covers the digest's 32 bytes, "sealSignature" the bytes of sealMessage
    // (identifier, hex digest, version); both use the same seed.
    const auto signature = crypto::ed25519::sign(*seed, *digest);
    const auto sealSignature =
        crypto::ed25519::sign(*seed, crypto::bytesOf(PackageCheck::sealMessage(wallpaper, sha256, *version)));
    // The URL's host comes from the request's Host header when given, else loopback and the bound
    // port.
    const std::string host = request.has_header("Host") ? request.get_header_value("Host")
                                                         : std::string(kHost) + ":" + std::to_string(port);
    const platform::Value answer = platform::Dictionary{
        {"State", platform::Dictionary{{"Code", 0}}},
        {"Contents", platform::Dictionary{{"url", "http://" + host + "/packages/" + file},
                                          {"sha256", sha256},
                                          {"signature", crypto::base64Encode(*signature)},
                                          {"wallpaper", wallpaper},
                                          {"version", *version},
                                          {"sealSignature", crypto::base64Encode(*sealSignature)}}}};
    // If the answer cannot be turned into JSON, the error answer is sent instead.
    response.set_content(platform::toJson(answer).value_or(errorAnswer("The answer cannot be written")), kJsonType);
  }

  // The CFBundleVersion of the package's "<name>.bundle/Info.plist".
  std::optional<std::string> packageVersion(const std::string& path, const std::string& name) const {
    const auto info =
        ziptools::readEntry(path, name + ".bundle/Info.plist", packagePassword.c_str(), kMaximumInfoBytes);
    if (!info) return std::nullopt;
    const auto plist = platform::Value::fromPlist(platform::Data(info->begin(), info->end()));
    const std::string* version = plist ? (*plist)["CFBundleVersion"].string() : nullptr;
    // A missing, non-string or empty CFBundleVersion counts as no version.
    if (version == nullptr || version->empty()) return std::nullopt;
    return *version;
  }

  void package(const httplib::Request& request, httplib::Response& response) {
    record(request);
    // The route's capture "[^/]+"; isPlainName below then turns away names such as "..".
    const std::string file = request.matches[1];
    std::optional<std::string> bytes;
    if (isPlainName(file) && !options.packages.empty())
      bytes = readWholeFile(std::filesystem::path(options.packages) / file);
    if (!bytes) {
      response.status = 404;
      response.set_content("Not Found", "text/plain");
      return;
    }
    const std::size_t rate = options.packageBytesPerSecond;
    if (rate == 0) {
      response.set_content(std::move(*bytes), "application/zip");
      return;
    }
    // At the package rate: a tenth of a second's bytes at a time.
    auto body = std::make_shared<const std::string>(std::move(*bytes));
    // A tenth of the rate, at least 1: at 50000 bytes a second each call writes at most 5000
    // bytes, after a 100 ms wait.
    const std::size_t step = std::max<std::size_t>(1, rate / 10);
    response.set_content_provider(
        body->size(), "application/zip",
        [body, step](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          std::this_thread::sleep_for(kRateStep);
          return sink.write(body->data() + offset, std::min(length, step));
        });
  }

  // No value when no key file was named or it could not be read; packageURL then refuses every
  // package.
  std::optional<platform::crypto::Bytes> seed;  // the signing key
  std::string packagePassword;
  std::string seedError;
  // Copied by bind, so packageURL can build a URL when a request has no Host header.
  int port = -1;
  int bindError = 0;  // errno of the last failed bind
};

CatalogueService::CatalogueService(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  Impl* impl = impl_.get();
  impl->packagePassword = impl->options.packagePassword;
  // A password in the options wins; the settings file is read only when it is empty and a root is
  // given.
  if (impl->packagePassword.empty() && !impl->options.root.empty()) {
    const auto settings = platform::Value::fromPlistFile(impl->options.root + "/" + kAppSettings);
    if (const std::string* password = settings ? (*settings)["PackagePassword"].string() : nullptr)
      impl->packagePassword = *password;
  }
  if (!impl->options.signingKey.empty()) {
    impl->seed = readSeed(impl->options.signingKey);
    // Set only when a key file was named and could not be read; callers check signingKeyError().
    if (!impl->seed) impl->seedError = impl->options.signingKey + " holds no signing key (64 hexadecimal digits)";
  }
  // One request per connection: a client's idle connection never holds up stop().
  impl->server.set_keep_alive_max_count(1);
  // SO_REUSEADDR alone (a restarted service gets its port back at once). cpp-httplib would also set
  // SO_REUSEPORT, with which a second service on a port already taken starts and the two answer
  // in turn; without it that second service fails to bind.
  impl->server.set_socket_options([](socket_t socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Each route goes to its Impl method through the raw pointer captured here.
  impl->server.Get("/Kelto/updateTapestra.php",
                   [impl](const httplib::Request& q, httplib::Response& r) { impl->notice(q, r); });
  impl->server.Get("/Kelto/package.php",
                   [impl](const httplib::Request& q, httplib::Response& r) { impl->packageURL(q, r); });
  impl->server.Get(R"(/packages/([^/]+))",
                   [impl](const httplib::Request& q, httplib::Response& r) { impl->package(q, r); });
  // Only a 404 with an empty body, one that no route answered, is recorded and given a body; the
  // 404 that package sets has its text already, so it is neither recorded twice nor overwritten.
  impl->server.set_error_handler([impl](const httplib::Request& q, httplib::Response& r) {
    if (r.status == 404 && r.body.empty()) {
      impl->record(q);
      r.set_content("Not Found", "text/plain");
    }
  });
}

CatalogueService::~CatalogueService() { stop(); }

int CatalogueService::bind() {
  // A second call returns the bound port without binding again.
  if (port_ > 0) return port_;
  const int wanted = impl_->options.port;
  // Port 0 takes whatever free port bind_to_any_port returns; any other port is kept only when
  // bind_to_port succeeds.
  const bool bound = wanted == 0 ? (port_ = impl_->server.bind_to_any_port(kHost)) > 0
                                 : impl_->server.bind_to_port(kHost, wanted) && (port_ = wanted) > 0;
  if (!bound) {
    port_ = -1;
    // errno is kept at once, before later calls can change it; bindError() reports it.
    impl_->bindError = errno;
  }
  impl_->port = port_;
  return port_;
}

std::string CatalogueService::bindError() const { return std::strerror(impl_->bindError); }

void CatalogueService::run() {
  // Returns at once when binding fails; otherwise blocks until stop().
  if (bind() > 0) impl_->server.listen_after_bind();
}

int CatalogueService::startInBackground() {
  if (bind() <= 0) return -1;
  // Serves on the bound socket; the lambda holds the raw Impl, not this.
  impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
  // The socket listens already; wait until the server runs, so that stop() reaches it.
  for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Returns the port even when the server did not report running within about 5 seconds.
  return port_;
}

// Joins only a thread that startInBackground started; after run() there is none to join.
void CatalogueService::stop() {
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

const std::string& CatalogueService::signingKeyError() const { return impl_->seedError; }

// Before a successful bind port_ is -1, so this gives ":-1".
std::string CatalogueService::baseURL() const { return std::string("http://") + kHost + ":" + std::to_string(port_); }

// A copy taken under the lock, so the caller can read it while requests keep arriving.
std::vector<std::string> CatalogueService::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void CatalogueService::setRequestLogger(std::function<void(const std::string& line)> logger) {
  std::lock_guard lock(impl_->mutex);
  impl_->logger = std::move(logger);
}

}  // namespace catalogue
