/*
 * Formats an interval by building minutes, hours and days sub-formatters of this object's style.
 * Their three texts are passed, in that order, into a localized format chosen by which components
 * are nonzero.
 */
#include "engine/Engine/IntervalComponentsFormatter.h"

#include "engine/Engine/DaysFormatter.h"
#include "engine/Engine/HoursFormatter.h"
#include "engine/Engine/MinutesFormatter.h"
#include "platform/foundation/LocalizedStrings.h"

std::string IntervalComponentsFormatter::stringForObjectValue(const DateComponents& components) const {
  const long day = components.day.value_or(0);
  const long hour = components.hour.value_or(0);
  const long minute = components.minute.value_or(0);
  const long second = components.second.value_or(0);

  MinutesFormatter minutes;
  HoursFormatter hours;
  DaysFormatter days;
  minutes.setStyle(style_);
  hours.setStyle(style_);
  days.setStyle(style_);

  const char* key = nullptr;
  // When only seconds are set, the format gets the text for 1 minute, whatever the seconds count.
  if (day == 0 && hour == 0 && minute == 0 && second != 0) {
    return platform::formatLocalized(platform::localizedString("TimeComponentsSubMinute_M"),
                                     {minutes.stringForObjectValue(1)});
  }
  // Seconds play no part past this point. For example, 0 days, 2 hours and 5 minutes picks
  // "TimeComponents_MH"; every key still receives all three texts.
  if (day == 0 && hour == 0)
    key = "TimeComponents_M";
  else if (day != 0)
    key = "TimeComponents_MHD";
  else
    key = "TimeComponents_MH";
  return platform::formatLocalized(
      platform::localizedString(key),
      {minutes.stringForObjectValue(minute), hours.stringForObjectValue(hour), days.stringForObjectValue(day)});
}
