// Texts from outside taken as URLs or percent-coded: the update notice's texts, code contents
// opened as links, sound URLs. The percent coding of the application's engine, or of the plug-ins'
// when built against engine_plugin (TAPESTRA_PLUGIN_BUILD), in UTF-8 and GB 18030, and the
// platform's URLWithString. A text that encodes and decodes again must come back unchanged.

#include "FuzzSupport.h"
#include "engine/Engine/WYEncode.h"
#include "platform/foundation/URL.h"

namespace {

constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC stays escaped when decoded

void checkRoundTrip(std::string_view text, const std::string& encoded, const std::optional<std::string>& decoded,
                    const char* form) {
  if (decoded && *decoded != text)
    fuzz::fail(std::string(form) + ": a text encoded and decoded again changed (encoded \"" + encoded + "\")");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  WYEncode::URLDecodedString(text);
  WYEncode::URLDecodedStringWithCFStringEncoding(text, WYEncode::UTF8);
  WYEncode::URLDecodedStringWithCFStringEncoding(text, WYEncode::GB_18030_2000);
  platform::URLWithString(text);

  // Only texts come back as they were (strings hold well-formed UTF-8); the category's own form lets
  // "%" through unescaped, and keeps U+FFFC escaped.
  const bool isText = fuzz::isValidUTF8(text);
  const bool categoryRoundTrips = isText && text.find('%') == std::string_view::npos &&
                                  text.find(kObjectReplacement) == std::string_view::npos;
  const std::string encoded = WYEncode::URLEncodedString(text);
#ifdef TAPESTRA_PLUGIN_BUILD
  const bool formRoundTrips = categoryRoundTrips;
#else
  const bool formRoundTrips = isText;
#endif
  if (formRoundTrips && (!encoded.empty() || text.empty())) {  // empty: no form in the encoding
    if (!platform::URLWithString(encoded)) fuzz::fail("an encoded text is no URL: \"" + encoded + "\"");
    checkRoundTrip(text, encoded, WYEncode::URLDecodedString(encoded), "URLEncodedString");
  }
  if (categoryRoundTrips) {
    for (const auto encoding : {WYEncode::UTF8, WYEncode::GB_18030_2000}) {
      const std::string escaped = WYEncode::URLEncodedStringWithCFStringEncoding(text, encoding);
      if (escaped.empty() && !text.empty()) continue;  // the text has no form in the encoding
      checkRoundTrip(text, escaped, WYEncode::URLDecodedStringWithCFStringEncoding(escaped, encoding),
                     encoding == WYEncode::UTF8 ? "UTF-8" : "GB 18030");
    }
  }
  return 0;
}
