// Property lists from outside (the Info.plist of a downloaded package, user defaults files, strings
// tables, the device profile), XML or binary, through Value::fromPlist. A list that reads must
// also write, in both forms, and its XML form must read back.

#include "FuzzSupport.h"
#include "platform/foundation/Value.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto value = platform::Value::fromPlist(platform::Data(data, data + size), &error);
  if (!value) {
    if (error.empty()) fuzz::fail("a list that does not read gives no reason");
    return 0;
  }
  const platform::Data xml = value->toXmlPlist();
  value->toBinaryPlist();
  if (!xml.empty() && !platform::Value::fromPlist(xml, &error)) fuzz::fail("the XML form of a list read does not read: " + error);
  return 0;
}
