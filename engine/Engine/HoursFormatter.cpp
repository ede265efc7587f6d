/*
 * Picks one of four localized keys by style (3 is abbreviated) and by count (exactly 1 is
 * singular), then fills the format with the decimal number of hours.
 */
#include "engine/Engine/HoursFormatter.h"

#include "platform/foundation/LocalizedStrings.h"

std::string HoursFormatter::stringForObjectValue(std::int64_t hours) const {
  const bool one = hours == 1;
  const char* key = style_ == 3 ? (one ? "TimeComponentAbbrHour_H" : "TimeComponentAbbrHours_H")
                                : (one ? "TimeComponentHour_H" : "TimeComponentHours_H");
  return platform::formatLocalized(platform::localizedString(key), {std::to_string(hours)});
}
