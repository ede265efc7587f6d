/*
 * Formats and parses dates with a fresh platform::DateFormatter for each call, set to the given
 * pattern; nothing is kept between calls.
 */
#include "engine/Engine/DateString.h"

#include "platform/foundation/DateFormatter.h"

namespace DateString {

std::string stringFromDateWithFormat(platform::Date date, std::string_view format) {
  platform::DateFormatter formatter;
  formatter.setDateFormat(std::string(format));
  return formatter.stringFromDate(date);
}

std::optional<platform::Date> dataFromString(std::string_view text, std::string_view format) {
  platform::DateFormatter formatter;
  formatter.setDateFormat(std::string(format));
  return formatter.dateFromString(text);
}

}  // namespace DateString
