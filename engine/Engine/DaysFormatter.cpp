/*
 * Uses the singular key only for exactly 1 day and fills the format with the decimal count; the
 * style is ignored.
 */
#include "engine/Engine/DaysFormatter.h"

#include "platform/foundation/LocalizedStrings.h"

std::string DaysFormatter::stringForObjectValue(std::int64_t days) const {
  const char* key = days == 1 ? "TimeComponentDay_D" : "TimeComponentDays_D";
  return platform::formatLocalized(platform::localizedString(key), {std::to_string(days)});
}
