// One GET over Qt's network access manager, on the network thread.

#include "platform/network/Transfer.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "platform/network/NetworkThread.h"

namespace platform::network::detail {

namespace {

constexpr qint64 kChunkSize = 64 * 1024;
constexpr qint64 kReadAhead = 16 * kChunkSize;

// Made on the network thread on first use, so that its replies live there too; deleted when the
// process exits (which stops the manager's own HTTP thread).
QNetworkAccessManager& manager() {
  static QNetworkAccessManager* accessManager = nullptr;
  if (accessManager == nullptr) {
    accessManager = new QNetworkAccessManager();
    addShutdownTask([] {
      delete accessManager;
      accessManager = nullptr;
    });
  }
  return *accessManager;
}

// Errors that Qt derives from an HTTP status: the status itself is judged by the operation.
bool isStatusError(QNetworkReply::NetworkError error) {
  return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
         error == QNetworkReply::ProtocolInvalidOperationError ||
         (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

std::optional<NetworkError> transportError(QNetworkReply& reply, const ResponseHead& head, const std::string& url) {
  const QNetworkReply::NetworkError error = reply.error();
  if (error == QNetworkReply::NoError) return std::nullopt;
  if (head.statusCode != 0 && isStatusError(error)) return std::nullopt;
  switch (error) {
    case QNetworkReply::ConnectionRefusedError: return NetworkError::url(URLError::CannotConnectToHost, url);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return NetworkError::url(URLError::NetworkConnectionLost, url);
    case QNetworkReply::HostNotFoundError: return NetworkError::url(URLError::CannotFindHost, url);
    case QNetworkReply::TimeoutError: return NetworkError::url(URLError::TimedOut, url);
    case QNetworkReply::OperationCanceledError: return NetworkError::url(URLError::Cancelled, url);
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolFailure: return NetworkError::url(URLError::BadServerResponse, url);
    default: {
      NetworkError unknown = NetworkError::url(URLError::Unknown, url);
      unknown.localizedDescription = reply.errorString().toStdString();
      return unknown;
    }
  }
}

}  // namespace

struct Transfer::Impl {
  std::string url;
  Handlers handlers;
  QPointer<QNetworkReply> reply;
  ResponseHead head;
  std::int64_t received = 0;
  bool headSent = false;
  bool done = false;
  std::optional<NetworkError> stopError;  // set when a chunk could not be taken

  // Tells the handler of the head, once; false when it refused it (the transfer then stops).
  bool sendHead() {
    if (headSent) return !stopError;
    headSent = true;
    head.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    head.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
    head.contentType = reply->rawHeader("Content-Type").toStdString();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    head.expectedLength = length.isValid() ? length.toLongLong() : -1;
    if (handlers.response) stopError = handlers.response(head);
    if (stopError && !done) reply->abort();  // finished follows, now or later, and reports stopError
    return !stopError;
  }

  // The head as soon as it is read, so that a refused one stops the transfer before any body; a
  // redirection's head is not the answer's.
  void headArrived() {
    if (done || stopError) return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400) return;
    sendHead();
  }

  void readAvailable() {
    if (done || stopError) return;
    if (!sendHead()) return;
    while (reply->bytesAvailable() > 0) {
      const QByteArray chunk = reply->read(kChunkSize);
      if (chunk.isEmpty()) break;
      received += chunk.size();
      if (auto error = handlers.data(chunk.constData(), static_cast<std::size_t>(chunk.size()))) {
        stopError = std::move(error);
        reply->abort();  // finished follows, now or later, and reports stopError
        return;
      }
    }
  }

  void finish() {
    if (done) return;
    if (!stopError && reply->error() != QNetworkReply::OperationCanceledError) readAvailable();
    if (done) return;
    done = true;
    sendHead();
    std::optional<NetworkError> result = stopError;
    if (!result) result = transportError(*reply, head, url);
    // A body that ended before its announced length is a lost connection, whatever Qt says.
    if (!result && head.expectedLength >= 0 && received != head.expectedLength)
      result = NetworkError::url(URLError::NetworkConnectionLost, url);
    reply->deleteLater();
    auto finished = std::move(handlers.finished);
    handlers = {};
    if (finished) finished(std::move(result));
  }
};

std::shared_ptr<Transfer> Transfer::start(const std::string& url, Handlers handlers, NetworkError* error) {
  // The URL is sent as written: its query is percent-encoded by the caller already.
  const QUrl address = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      address.host().isEmpty()) {
    if (error) *error = NetworkError::url(URLError::BadURL, url);
    return nullptr;
  }
  std::shared_ptr<Transfer> transfer(new Transfer());
  transfer->impl_ = std::make_unique<Impl>();
  Impl& impl = *transfer->impl_;
  impl.url = url;
  impl.handlers = std::move(handlers);

  QNetworkRequest request(address);
  // Bodies arrive as sent, so that the bytes counted are the bytes announced.
  request.setRawHeader("Accept-Encoding", "identity");
  QNetworkReply* reply = manager().get(request);
  // Qt reads ahead no further than this, so a peer that sends faster than the handlers take (or
  // past a limit, until the abort arrives) cannot fill the memory.
  reply->setReadBufferSize(kReadAhead);
  impl.reply = reply;
  // The connections hold the transfer until the reply is gone.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [transfer] { transfer->impl_->headArrived(); });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [transfer] { transfer->impl_->readAvailable(); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [transfer] { transfer->impl_->finish(); });
  return transfer;
}

Transfer::~Transfer() {
  if (impl_ && impl_->reply && !impl_->done) impl_->reply->deleteLater();
}

void Transfer::abort() {
  auto keep = shared_from_this();
  if (!impl_->done && impl_->reply) impl_->reply->abort();
}

}  // namespace platform::network::detail
