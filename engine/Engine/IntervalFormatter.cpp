/*
 * Formats a number of minutes by style. Style 0 gives decimal hours; styles 1 and 2 give localized
 * hour and minute formats; styles 3 and 4 split the minutes into hours, minutes and seconds for an
 * IntervalComponentsFormatter. The input passes through float before any split.
 */
#include "engine/Engine/IntervalFormatter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/Engine/IntervalComponentsFormatter.h"
#include "engine/Engine/ValueNumbers.h"
#include "platform/foundation/LocalizedStrings.h"

namespace {

// A decimal number as the number formatter's decimal style writes it in English: grouped
// thousands, at least 1 and at most 2 fraction digits.
std::string decimalText(double number) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", number);
  std::string text = buffer;
  // Only one trailing zero is dropped, so "2.50" becomes "2.5" but "2.00" becomes "2.0"; at least
  // one fraction digit always stays.
  if (text.ends_with('0')) text.pop_back();
  if (text == "-0.0") text = "0.0";
  const std::size_t start = text.starts_with('-') ? 1 : 0;
  // Commas are inserted every three digits left of the point, working leftward: "1234567.5"
  // becomes "1234,567.5", then "1,234,567.5".
  for (std::size_t point = text.find('.'), i = point; i > start + 3; i -= 3) text.insert(i - 3, ",");
  return text;
}

}  // namespace

std::optional<std::string> IntervalFormatter::stringForObjectValue(const platform::Value& value) const {
  if (value.isNull()) return std::string();
  if (style_ < 0 || style_ > 4) return std::nullopt;

  const double minutes = static_cast<float>(ValueNumbers::doubleValue(value));
  const auto hours = static_cast<std::int64_t>(std::floor(minutes / 60));
  // For 125.5 minutes, hours is floor(2.09) = 2 and minutesOfHour is floor(5.5) = 5.
  const auto minutesOfHour = static_cast<std::int64_t>(std::floor(std::fmod(minutes, 60)));

  switch (style_) {
    case 0: return decimalText(minutes * (1.0 / 60));
    case 1:
    case 2: {
      const bool shortStyle = style_ == 1;
      // Zero or negative hours fall back to the minutes-only key.
      if (hours > 0)
        return platform::formatLocalized(platform::localizedString(shortStyle ? "ShortInterval_HM" : "MediumInterval_HM"),
                                         {std::to_string(hours), std::to_string(minutesOfHour)});
      return platform::formatLocalized(platform::localizedString(shortStyle ? "ShortInterval_M" : "MediumInterval_M"),
                                       {std::to_string(minutesOfHour)});
    }
    default: {
      DateComponents components;
      components.hour = static_cast<long>(hours);
      components.minute = static_cast<long>(minutesOfHour);
      // Seconds come from the fraction of a minute: 125.5 gives 0.5 × 60 = 30.
      components.second = static_cast<long>(std::floor((minutes - std::floor(minutes)) * 60));
      return IntervalComponentsFormatter().stringForObjectValue(components);
    }
  }
}
