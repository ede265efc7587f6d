// The catalogue's answer to the update check, as the application takes it: the body through the
// HTTP client's JSON response reader (the catalogue answers "text/html"), its console line, its
// state, and the update notice read from its contents.

#include "FuzzSupport.h"
#include "app/Common/CatalogueAnswer.h"
#include "app/UpdateNotice.h"
#include "platform/foundation/Json.h"
#include "platform/network/JSONResponseSerializer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto answer = fuzz::catalogueAnswer({data, size});
  if (!answer) return 0;
  CatalogueAnswer::describe(*answer);
  // What the JSON reader makes must write again as JSON (the console line shows it so).
  if ((answer->isArray() || answer->isDictionary()) && !platform::toJson(*answer))
    fuzz::fail("a JSON answer read does not write as JSON");
  const platform::Value* contents = CatalogueAnswer::successfulContents(*answer);
  if (contents == nullptr) return 0;
  // A notice of kind 1 both within its period and past it.
  UpdateNotice::fromContents(*contents, 1.0e9, 1.0e9 + 3600);
  UpdateNotice::fromContents(*contents, 0, 2.0e9);
  return 0;
}
