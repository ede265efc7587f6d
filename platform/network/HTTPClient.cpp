/*
 * Builds the client's requests: GET appends the parameters to the URL as a sorted, percent-encoded
 * query, gives the operation a copy of the client's JSON reader and the caller's blocks, then
 * starts it. downloadOperation only creates the download, which the caller sets up and starts.
 */
#include "platform/network/HTTPClient.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::network {

namespace {

// Everything but the unreserved characters of a URL is escaped, byte by byte.
std::string percentEncoded(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    // Letters, digits and - . _ ~ pass unchanged. Every other byte, including each byte of a
    // multi-byte UTF-8 character, becomes %XY. For a space (0x20), the high nibble 2 and the low
    // nibble 0 give %20.
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 0x0F];
    }
  }
  return out;
}

}  // namespace

std::string HTTPClient::queryString(const platform::Dictionary& parameters) {
  std::vector<std::string> keys = parameters.keys();
  // Sorting gives the same query for the same parameters, whatever order the dictionary holds them
  // in: {b: "x y", a: "1"} gives a=1&b=x%20y.
  std::sort(keys.begin(), keys.end());
  std::string query;
  for (const auto& key : keys) {
    if (!query.empty()) query += '&';
    query += percentEncoded(key) + '=' + percentEncoded(parameters.find(key)->stringOr());
  }
  return query;
}

std::shared_ptr<HTTPRequestOperation> HTTPClient::GET(const std::string& url, const platform::Dictionary& parameters,
                                                      HTTPRequestOperation::SuccessBlock success,
                                                      HTTPRequestOperation::FailureBlock failure) {
  std::string address = url;
  // With no parameters nothing is appended, and the URL goes out exactly as given.
  if (!parameters.empty())
    address += (url.find('?') == std::string::npos ? "?" : "&") + queryString(parameters);
  auto operation = HTTPRequestOperation::create(std::move(address));
  operation->setResponseSerializer(responseSerializer_);
  operation->setCompletionBlockWithSuccess(std::move(success), std::move(failure));
  operation->start();
  return operation;
}

std::shared_ptr<DownloadOperation> HTTPClient::downloadOperation(const std::string& url, const std::string& targetPath) {
  return DownloadOperation::create(url, targetPath);
}

}  // namespace platform::network
