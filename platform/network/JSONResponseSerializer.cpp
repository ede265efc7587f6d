/*
 * Turns a response body into a JSON value. The Content-Type is reduced to a lowercase media type,
 * which must be among the acceptable types. A body of only whitespace gives an empty value, and
 * any other body must parse as JSON.
 */
#include "platform/network/JSONResponseSerializer.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Json.h"

namespace platform::network {

namespace {

bool isSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

JSONResponseSerializer::JSONResponseSerializer()
    : acceptableContentTypes_{"application/json", "text/json", "text/javascript"} {}

std::string JSONResponseSerializer::mimeType(std::string_view contentType) {
  // Parameters after ';' are dropped, then the type is trimmed and lowercased: "Application/JSON;
  // charset=utf-8" gives "application/json".
  std::string_view type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && isSpace(static_cast<std::uint8_t>(type.front()))) type.remove_prefix(1);
  while (!type.empty() && isSpace(static_cast<std::uint8_t>(type.back()))) type.remove_suffix(1);
  std::string lower(type);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::optional<platform::Value> JSONResponseSerializer::responseObject(std::string_view contentType,
                                                                      const platform::Data& body,
                                                                      const std::string& url,
                                                                      NetworkError* error) const {
  const std::string type = mimeType(contentType);
  // An empty set of acceptable types accepts any type, even a missing one.
  if (!acceptableContentTypes_.empty() && !acceptableContentTypes_.contains(type)) {
    if (error)
      *error = {ResponseErrorDomain, URLError::CannotDecodeContentData,
                "Request failed: unacceptable content-type: " + (type.empty() ? std::string("(none)") : type), url};
    return std::nullopt;
  }
  // An empty body also passes all_of, so it succeeds with an empty value rather than failing to
  // parse.
  if (std::all_of(body.begin(), body.end(), isSpace)) return platform::Value();
  auto parsed = platform::fromJson(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  // A body that is not valid JSON fails with a file-domain error instead of a URL error.
  if (!parsed) {
    if (error)
      *error = NetworkError::file(CocoaError::PropertyListReadCorrupt,
                                  "The data couldn't be read because it isn't in the correct format.", url);
    return std::nullopt;
  }
  return parsed;
}

}  // namespace platform::network
