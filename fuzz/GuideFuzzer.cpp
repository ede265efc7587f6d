// The question-and-answer guide's content file: the element-tree reader (libxml2 with its recover
// option) and the guide's reading of its rows.

#include "FuzzSupport.h"
#include "app/instru/GuideContent.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document = platform::XMLDocument::fromData({data, size});
  for (const auto& row : GuideContent::readItems(document))
    if (!row) fuzz::fail("a guide row is missing");
  if (const auto root = document.rootElement()) {
    root->name();
    root->text();
  }
  return 0;
}
