#pragma once
// The HTTP client's request manager: GET requests whose answers go through its JSON response
// reader, and file downloads. Transfers run on the network thread; every block runs on the main
// queue. A manager is cheap; make one per use as the system does.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/network/DownloadOperation.h"
#include "platform/network/HTTPRequestOperation.h"
#include "platform/network/JSONResponseSerializer.h"

namespace platform::network {

class HTTPClient {
 public:
  static std::shared_ptr<HTTPClient> manager() { return std::make_shared<HTTPClient>(); }

  // The response reader that GET gives its operations (a copy is taken at each request).
  JSONResponseSerializer& responseSerializer() { return responseSerializer_; }

  // Sends a GET of the URL, with the parameters (string values) appended as a query: keys in
  // ascending order, values percent-encoded, joined to the URL with "?" (or "&" when the URL holds
  // a query already). Started at once; the operation is returned for cancelling.
  std::shared_ptr<HTTPRequestOperation> GET(const std::string& url, const platform::Dictionary& parameters,
                                            HTTPRequestOperation::SuccessBlock success,
                                            HTTPRequestOperation::FailureBlock failure);

  // A download of the URL into the target path, not started (set its blocks, then start()).
  std::shared_ptr<DownloadOperation> downloadOperation(const std::string& url, const std::string& targetPath);

  // The query text of parameters as GET appends it.
  static std::string queryString(const platform::Dictionary& parameters);

 private:
  JSONResponseSerializer responseSerializer_;
};

}  // namespace platform::network
