// The catalogue's answer to the update check, as the application takes it: the body through the
// HTTP client's JSON response reader (the catalogue answers "text/html"), its console line, and the
// update notice read from it.

#include "FuzzSupport.h"
#include "app/UpdateNotice.h"
#include "platform/foundation/Json.h"
#include "platform/network/JSONResponseSerializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::network::JSONResponseSerializer serializer;
  serializer.setAcceptableContentTypes({"text/html"});
  platform::network::NetworkError error;
  const auto answer =
      serializer.responseObject("text/html; charset=utf-8", platform::Data(data, data + size), "http://fuzz/", &error);
  if (!answer) return 0;
  describeAnswerValue(*answer);
  std::optional<std::string> serverError;
  // A kind 1 notice both within its period and past it.
  UpdateNotice::fromAnswer(*answer, 1.0e9, 1.0e9 + 3600, &serverError);
  UpdateNotice::fromAnswer(*answer, 0, 2.0e9, &serverError);
  // What the JSON reader makes must write again as JSON.
  if ((answer->isArray() || answer->isDictionary()) && !platform::toJson(*answer))
    fuzz::fail("a JSON answer read does not write as JSON");
  return 0;
}
