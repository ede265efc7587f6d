#pragma once
// The JSON response reader of the HTTP client: accepts a response only with one of its acceptable
// content types and parses the body as JSON. The set of acceptable types can be replaced (the
// catalogue service answers "text/html", for instance).

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/network/NetworkError.h"

namespace platform::network {

class JSONResponseSerializer {
 public:
  // Accepts "application/json", "text/json" and "text/javascript".
  JSONResponseSerializer();

  const std::set<std::string>& acceptableContentTypes() const { return acceptableContentTypes_; }
  // Replaces the set (MIME types in lower case); an empty set accepts any type.
  void setAcceptableContentTypes(std::set<std::string> types) { acceptableContentTypes_ = std::move(types); }

  // The object of a response. `contentType` is the Content-Type header as sent (parameters such as
  // "; charset=utf-8" are ignored, the MIME type compared without regard to case). A body that is
  // empty or only white space gives a Null value; a body that is no JSON, or JSON with a top level
  // other than an object or an array, fails (CocoaError::PropertyListReadCorrupt). A type not
  // acceptable fails with URLError::CannotDecodeContentData in ResponseErrorDomain.
  std::optional<platform::Value> responseObject(std::string_view contentType, const platform::Data& body,
                                                const std::string& url, NetworkError* error) const;

  // The MIME type of a Content-Type header in lower case, without parameters.
  static std::string mimeType(std::string_view contentType);

 private:
  std::set<std::string> acceptableContentTypes_;
};

}  // namespace platform::network
