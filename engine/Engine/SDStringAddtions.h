#pragma once
// String helpers.

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace SDStringAddtions {

// A copy of the value when it is a string, else "".
std::string checkedStringWithString(const platform::Value& value);
// The text with every space and every line feed removed, wherever they stand.
std::string trimmedString(std::string_view text);
// receiver + "&" + key + "=" + the value percent-escaped (UTF-8 bytes): controls, space, bytes
// beyond ASCII and the characters "%<>\^`{|} become "%XX" with upper-case digits; every other
// printable ASCII character stays as it is.
std::string addURLValue(std::string_view receiver, std::string_view value, std::string_view key);
// The text percent-escaped as above (the platform's stringByAddingPercentEscapesUsingEncoding:
// with UTF-8).
std::string stringByAddingPercentEscapes(std::string_view text);
// The URL with the device parameters appended as a query (WYSystemUtil::getHttpHeaders and
// stringFromDictionary): URL + "?" + query, or URL + "&" + query when the URL holds a "?".
std::string httpUrlWithString(std::string_view url);

}  // namespace SDStringAddtions
