#pragma once
// Query parameters of a URL as a dictionary.

#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"

namespace SDSystemUtil {

// Splits the URL at "?" and the second part at "&", each piece at "="; a piece with two or more
// fields gives key = first, value = second (as text, not percent-decoded; a later equal key wins).
// nullopt when the URL has no "?".
std::optional<platform::Dictionary> dictionaryFromURLParaments(std::string_view url);

}  // namespace SDSystemUtil
