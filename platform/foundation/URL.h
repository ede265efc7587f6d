#pragma once
// URLs made from text, as the platform's URLWithString: makes them: a text is a URL when every
// character is one that a URL may hold (RFC 2396, with the brackets of RFC 2732 for addresses):
// letters, digits, "-_.!~*'();/?:@&=+$,[]", "%" followed by two hexadecimal digits, and at most one
// "#". A space, a quote, one of "<>\^`{|}", a control character or anything beyond ASCII makes it
// none. The text needs no scheme: a single word is a (relative) URL, and so is the empty text.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The URL of the text (its text, unchanged), or nullopt (nil) when the text is no URL.
std::optional<std::string> URLWithString(std::string_view text);

}  // namespace platform
