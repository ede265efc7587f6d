#pragma once
// Errors of the HTTP client: a domain, a code and a description, as the platform's error objects
// carry them. The codes are the platform's own where it has one (URL loading, file writing).

#include <string>

namespace platform::network {

// Transport failures: no connection, a lost connection, a time-out, a cancellation.
inline constexpr const char* URLErrorDomain = "NSURLErrorDomain";
// File failures of a download: the target already exists, the file cannot be written; and a body
// that is no JSON.
inline constexpr const char* CocoaErrorDomain = "NSCocoaErrorDomain";
// A response that arrived but is not acceptable: a status outside 200-299, an unexpected content
// type. Named after the facility that reports it (as the other two are), not after any program.
inline constexpr const char* ResponseErrorDomain = "HTTPClientResponseErrorDomain";

namespace URLError {
inline constexpr int Unknown = -1;
inline constexpr int Cancelled = -999;
inline constexpr int BadURL = -1000;
inline constexpr int TimedOut = -1001;
inline constexpr int CannotFindHost = -1003;
inline constexpr int CannotConnectToHost = -1004;
inline constexpr int NetworkConnectionLost = -1005;
inline constexpr int BadServerResponse = -1011;
inline constexpr int CannotDecodeContentData = -1016;
inline constexpr int DataLengthExceedsMaximum = -1103;  // more bytes than the operation takes
}  // namespace URLError

namespace CocoaError {
inline constexpr int FileNoSuchFile = 4;
inline constexpr int FileWriteUnknown = 512;
inline constexpr int FileWriteNoPermission = 513;
inline constexpr int FileWriteFileExists = 516;  // the download's target path is taken
inline constexpr int FileWriteOutOfSpace = 640;
inline constexpr int PropertyListReadCorrupt = 3840;  // the body is no JSON
}  // namespace CocoaError

struct NetworkError {
  std::string domain;
  int code = 0;
  std::string localizedDescription;
  std::string failingURL;  // the request's URL, when known

  // As the platform prints an error: Error Domain=<domain> Code=<code> "<description>"
  // UserInfo={NSErrorFailingURLStringKey=<url>} (the user info only with a URL).
  std::string description() const;

  static NetworkError url(int code, std::string failingURL);  // the usual description of the code
  static NetworkError file(int code, std::string description, std::string failingURL = {});
};

}  // namespace platform::network
