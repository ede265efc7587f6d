// Strings tables (the text form, or a property list) as a bundle reads them, and their texts used
// as formats by formatLocalized, with and without the arguments they ask for.

#include "FuzzSupport.h"
#include "platform/foundation/LocalizedStrings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> kArguments = {"Tapestra", "7", "%1$@ %@ %%"};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::formatLocalized(text, kArguments);
  platform::formatLocalized(text, {});
  for (const auto& [key, value] : platform::readStringsTable({data, size})) {
    platform::formatLocalized(value, kArguments);
    platform::formatLocalized(key, {});
  }
  return 0;
}
