// XML documents through the engine's event parser (WYXMLParser), which makes a tree of
// dictionaries, arrays and texts of them.

#include "FuzzSupport.h"
#include "engine/Engine/WYXMLParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WYXMLParser parser(platform::Data(data, data + size));
  const bool wellFormed = parser.parse();
  const platform::Value& root = parser.rootObject();
  if (!root.isNull() && !root.isDictionary()) fuzz::fail("the parser's root object is no dictionary");
  if (wellFormed && root.isNull()) fuzz::fail("a well-formed document gives no root object");
  return 0;
}
