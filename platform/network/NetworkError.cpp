/*
 * Builds the client's error values: url() pairs a URL-loading code with a fixed English text
 * chosen by urlErrorText, file() keeps the text it is given, and description() renders either in
 * the platform's printed form.
 */
#include "platform/network/NetworkError.h"

namespace platform::network {

namespace {

// Any code without a case of its own, URLError::Unknown (-1) among them, gets the generic
// unknown-error text.
std::string urlErrorText(int code) {
  switch (code) {
    case URLError::Cancelled: return "cancelled";
    case URLError::BadURL: return "unsupported URL";
    case URLError::TimedOut: return "The request timed out.";
    case URLError::CannotFindHost: return "A server with the specified hostname could not be found.";
    case URLError::CannotConnectToHost: return "Could not connect to the server.";
    case URLError::NetworkConnectionLost: return "The network connection was lost.";
    case URLError::BadServerResponse: return "The server returned a bad response.";
    case URLError::CannotDecodeContentData: return "The content of the response could not be decoded.";
    case URLError::DataLengthExceedsMaximum: return "resource exceeds maximum size";
    default: return "An unknown error occurred.";
  }
}

}  // namespace

std::string NetworkError::description() const {
  std::string text = "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + localizedDescription + "\"";
  if (!failingURL.empty()) text += " UserInfo={NSErrorFailingURLStringKey=" + failingURL + "}";
  return text;
}

NetworkError NetworkError::url(int code, std::string failingURL) {
  return {URLErrorDomain, code, urlErrorText(code), std::move(failingURL)};
}

NetworkError NetworkError::file(int code, std::string text, std::string failingURL) {
  return {CocoaErrorDomain, code, std::move(text), std::move(failingURL)};
}

}  // namespace platform::network
