// One GET over HTTP/1.1 on a connection of its own (a QTcpSocket, a QSslSocket for https), on the
// network thread. The answer is read here (ResponseReader) rather than by Qt's access manager, so
// that every byte of it, its head too, is counted as it arrives and a head past its limit stops the
// transfer at once.

#include "platform/network/Transfer.h"

#include <QByteArray>
#include <QMetaObject>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

#include <memory>
#include <set>

#include "platform/network/NetworkThread.h"
#include "platform/network/ResponseReader.h"

namespace platform::network::detail {

namespace {

constexpr qint64 kChunkSize = 64 * 1024;
constexpr qint64 kReadAhead = 16 * kChunkSize;
constexpr int kRedirectLimit = 10;

bool isHttpURL(const QUrl& address) {
  const QString scheme = address.scheme().toLower();
  return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !address.host().isEmpty();
}

bool isSecure(const QUrl& address) { return address.scheme().toLower() == QLatin1String("https"); }

bool isRedirection(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

NetworkError withDescription(int code, const std::string& url, std::string description) {
  NetworkError error = NetworkError::url(code, url);
  error.localizedDescription = std::move(description);
  return error;
}

NetworkError socketError(const QAbstractSocket& socket, const std::string& url) {
  switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
      return NetworkError::url(URLError::CannotConnectToHost, url);
    case QAbstractSocket::HostNotFoundError:
      return NetworkError::url(URLError::CannotFindHost, url);
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::NetworkError:
      return NetworkError::url(URLError::NetworkConnectionLost, url);
    case QAbstractSocket::SocketTimeoutError:
      return NetworkError::url(URLError::TimedOut, url);
    default:
      return withDescription(URLError::Unknown, url, socket.errorString().toStdString());
  }
}

// "GET <path and query as written> HTTP/1.1" with the host; the body as sent (no compression), and
// the connection closed after the answer.
QByteArray requestFor(const QUrl& address) {
  QByteArray target = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  if (!target.startsWith('/')) target.prepend('/');
  QByteArray host = address.host(QUrl::FullyEncoded).toUtf8();
  if (host.contains(':')) host = '[' + host + ']';
  if (address.port() != -1) host += ':' + QByteArray::number(address.port());
  return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
}

// The transfers that run, on the network thread; those still running at exit are cancelled there,
// which closes their connections before the thread ends.
std::set<std::weak_ptr<Transfer>, std::owner_less<std::weak_ptr<Transfer>>>& running() {
  static auto* transfers = new std::set<std::weak_ptr<Transfer>, std::owner_less<std::weak_ptr<Transfer>>>();
  static const bool cancelledAtExit = [] {
    addShutdownTask([] {
      const auto left = *transfers;
      for (const auto& weak : left) {
        if (auto transfer = weak.lock()) transfer->abort();
      }
    });
    return true;
  }();
  (void)cancelledAtExit;
  return *transfers;
}

}  // namespace

struct Transfer::Impl {
  std::weak_ptr<Transfer> owner;
  std::string url;  // as asked: the failing URL of every error
  QUrl address;     // where the request goes (after redirections)
  std::int64_t headLimit = 0;
  Handlers handlers;
  QTcpSocket* socket = nullptr;  // owned: deleted (later) once the transfer ends or moves on
  std::unique_ptr<ResponseReader> reader;
  std::optional<NetworkError> stopError;  // a handler refused what arrived
  std::optional<QUrl> redirection;        // the answer was a redirection to this address
  int redirections = 0;
  bool done = false;

  // Opens the connection to `address` and sends the request once it stands.
  void open() {
    auto transfer = owner.lock();
    const bool secure = isSecure(address);
    socket = secure ? new QSslSocket() : new QTcpSocket();
    socket->setReadBufferSize(kReadAhead);  // so a peer cannot fill the memory faster than it is read
    reader = std::make_unique<ResponseReader>(
        headLimit, [this](const AnswerHead& head) { return headArrived(head); },
        [this](const char* bytes, std::size_t length) { return bodyArrived(bytes, length); });
    // The connections hold the transfer until the socket is let go.
    const auto send = [transfer] {
      const auto keep = transfer;
      keep->impl_->socket->write(requestFor(keep->impl_->address));
    };
    if (secure) QObject::connect(static_cast<QSslSocket*>(socket), &QSslSocket::encrypted, socket, send);
    else QObject::connect(socket, &QAbstractSocket::connected, socket, send);
    QObject::connect(socket, &QIODevice::readyRead, socket, [transfer] {
      const auto keep = transfer;
      keep->impl_->readAvailable();
    });
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, [transfer] {
      const auto keep = transfer;
      keep->impl_->connectionEnded();
    });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [transfer] {
      const auto keep = transfer;
      keep->impl_->socketFailed();
    });
    // Connected from the event loop, so that no outcome is reported before start() has returned.
    QMetaObject::invokeMethod(
        socket,
        [transfer, secure] {
          const auto keep = transfer;
          Impl& impl = *keep->impl_;
          if (impl.done) return;
          const quint16 port = static_cast<quint16>(impl.address.port(secure ? 443 : 80));
          if (!secure) return impl.socket->connectToHost(impl.address.host(), port);
          if (!QSslSocket::supportsSsl())
            return impl.finish(withDescription(URLError::Unknown, impl.url, "no TLS library for " + impl.url));
          static_cast<QSslSocket*>(impl.socket)->connectToHostEncrypted(impl.address.host(), port);
        },
        Qt::QueuedConnection);
  }

  bool headArrived(const AnswerHead& head) {
    if (isRedirection(head.statusCode) && !head.location.empty()) {
      const QUrl target = address.resolved(QUrl::fromEncoded(QByteArray::fromStdString(head.location)));
      // Not from https to http; a redirection that is not followed is the answer.
      if (isHttpURL(target) && (isSecure(target) || !isSecure(address))) {
        if (++redirections > kRedirectLimit) {
          stopError = withDescription(URLError::Unknown, url, "too many redirections");
        } else {
          redirection = target;
        }
        return false;
      }
    }
    if (handlers.response)
      stopError = handlers.response({head.statusCode, head.reasonPhrase, head.contentType, head.contentLength});
    return !stopError;
  }

  bool bodyArrived(const char* bytes, std::size_t length) {
    stopError = handlers.data(bytes, length);
    return !stopError;
  }

  void readAvailable() {
    while (!done && socket != nullptr && socket->bytesAvailable() > 0) {
      const QByteArray chunk = socket->read(kChunkSize);
      if (chunk.isEmpty()) break;
      if (!reader->feed(chunk.constData(), static_cast<std::size_t>(chunk.size()))) return readingEnded();
    }
  }

  // The reader stopped: the answer is complete, refused, faulty, or a redirection.
  void readingEnded() {
    if (redirection) {
      address = *redirection;
      redirection.reset();
      letSocketGo();
      return open();
    }
    if (stopError) return finish(stopError);
    switch (reader->fault()) {
      case ResponseReader::Fault::HeadTooLarge:
        return finish(withDescription(
            URLError::DataLengthExceedsMaximum, url,
            "the answer's headers are too large (more than " + std::to_string(reader->headLimit()) + " bytes)"));
      case ResponseReader::Fault::Malformed:
        return finish(NetworkError::url(URLError::BadServerResponse, url));
      case ResponseReader::Fault::None:
        break;
    }
    finish(std::nullopt);
  }

  // The peer closed the connection: that ends a body that runs to its end; any other answer that is
  // not complete by then was cut off.
  void connectionEnded() {
    if (done) return;
    const QTcpSocket* ended = socket;
    readAvailable();
    if (done || socket != ended) return;  // ended, or gone on to where a redirection points
    if (reader->endOfConnection()) return finish(std::nullopt);
    finish(NetworkError::url(URLError::NetworkConnectionLost, url));
  }

  void socketFailed() {
    if (done || socket == nullptr) return;
    if (socket->error() == QAbstractSocket::RemoteHostClosedError) return connectionEnded();
    finish(socketError(*socket, url));
  }

  void letSocketGo() {
    if (socket == nullptr) return;
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater();
    socket = nullptr;
  }

  void finish(std::optional<NetworkError> result) {
    if (done) return;
    done = true;
    running().erase(owner);
    letSocketGo();
    auto finished = std::move(handlers.finished);
    handlers = {};
    if (finished) finished(std::move(result));
  }
};

std::shared_ptr<Transfer> Transfer::start(const std::string& url, std::int64_t headLimit, Handlers handlers,
                                          NetworkError* error) {
  // The URL is sent as written: its query is percent-encoded by the caller already.
  const QUrl address = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode);
  if (!isHttpURL(address)) {
    if (error) *error = NetworkError::url(URLError::BadURL, url);
    return nullptr;
  }
  std::shared_ptr<Transfer> transfer(new Transfer());
  transfer->impl_ = std::make_unique<Impl>();
  Impl& impl = *transfer->impl_;
  impl.owner = transfer;
  impl.url = url;
  impl.address = address;
  impl.headLimit = headLimit;
  impl.handlers = std::move(handlers);
  running().insert(transfer);
  impl.open();
  return transfer;
}

Transfer::~Transfer() {
  if (impl_) impl_->letSocketGo();
}

void Transfer::abort() {
  auto keep = shared_from_this();
  if (!impl_->done) impl_->finish(NetworkError::url(URLError::Cancelled, impl_->url));
}

}  // namespace platform::network::detail
