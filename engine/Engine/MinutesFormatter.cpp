/*
 * Formats a minute count as localized text, choosing one of four string keys by style and by
 * whether the count is exactly one.
 */
#include "engine/Engine/MinutesFormatter.h"

#include "platform/foundation/LocalizedStrings.h"

std::string MinutesFormatter::stringForObjectValue(std::int64_t minutes) const {
  // Only exactly 1 takes the singular key; 0 and negative counts take the plural.
  const bool one = minutes == 1;
  const char* key = style_ == 3 ? (one ? "TimeComponentAbbrMinute_M" : "TimeComponentAbbrMinutes_M")
                                : (one ? "TimeComponentMinute_M" : "TimeComponentMinutes_M");
  return platform::formatLocalized(platform::localizedString(key), {std::to_string(minutes)});
}
