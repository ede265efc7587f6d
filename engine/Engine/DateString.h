#pragma once
// Dates as text with a date-format pattern ("yyyy-MM-dd HH:mm:ss"), in the local time zone; the
// patterns are those of platform::DateFormatter.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace DateString {

std::string stringFromDateWithFormat(platform::Date date, std::string_view format);
// The date the whole text gives in the format; nullopt when it does not parse.
std::optional<platform::Date> dataFromString(std::string_view text, std::string_view format);

}  // namespace DateString
