/*
 * Turns date components into text through one kept platform::DateFormatter whose pattern is
 * rebuilt whenever a style changes. The constructor and both style setters call updateFormat, so
 * the kept pattern always follows the current date and time styles. stringForObjectValue converts
 * the components to a local-time date with mktime and formats it with that pattern.
 */
#include "engine/Engine/DateComponentsFormatter.h"

#include <ctime>
#include <utility>

namespace {

// NoStyle gives an empty date part, which updateFormat tests to decide whether a separator is
// needed.
const char* datePattern(DateComponentsFormatter::Style style) {
  switch (style) {
    case DateComponentsFormatter::ShortStyle: return "M/d/yy";
    case DateComponentsFormatter::MediumStyle: return "MMM d, y";
    case DateComponentsFormatter::LongStyle: return "MMMM d, y";
    case DateComponentsFormatter::FullStyle: return "EEEE, MMMM d, y";
    case DateComponentsFormatter::NoStyle: break;
  }
  return "";
}

const char* timePattern(DateComponentsFormatter::Style style) {
  switch (style) {
    case DateComponentsFormatter::ShortStyle: return "h:mm a";
    case DateComponentsFormatter::MediumStyle: return "h:mm:ss a";
    case DateComponentsFormatter::LongStyle:
    case DateComponentsFormatter::FullStyle: return "h:mm:ss a ZZZZ";
    case DateComponentsFormatter::NoStyle: break;
  }
  return "";
}

}  // namespace

DateComponentsFormatter::DateComponentsFormatter() { updateFormat(); }

void DateComponentsFormatter::setDateStyle(Style style) {
  dateStyle_ = style;
  updateFormat();
}

void DateComponentsFormatter::setTimeStyle(Style style) {
  timeStyle_ = style;
  updateFormat();
}

void DateComponentsFormatter::updateFormat() {
  std::string pattern = datePattern(dateStyle_);
  // The separator goes in only when both parts are present; Long and Full dates take a quoted "
  // 'at' ". For example, a Long date with a Short time gives "MMMM d, y 'at' h:mm a".
  if (!pattern.empty() && timeStyle_ != NoStyle) pattern += dateStyle_ >= LongStyle ? " 'at' " : ", ";
  pattern += timePattern(timeStyle_);
  formatter_.setDateFormat(std::move(pattern));
}

std::string DateComponentsFormatter::stringForObjectValue(const DateComponents& components) const {
  // With both styles NoStyle the pattern is empty, and the result is empty text.
  if (formatter_.dateFormat().empty()) return {};
  return formatter_.stringFromDate(dateFromComponents(components));
}

platform::Date DateComponentsFormatter::dateFromComponents(const DateComponents& components) {
  std::tm fields{};
  // std::tm counts years from 1900 and months from 0, so an absent year and month become year 1,
  // January.
  fields.tm_year = static_cast<int>(components.year.value_or(1) - 1900);
  fields.tm_mon = static_cast<int>(components.month.value_or(1) - 1);
  fields.tm_mday = static_cast<int>(components.day.value_or(1));
  fields.tm_hour = static_cast<int>(components.hour.value_or(0));
  fields.tm_min = static_cast<int>(components.minute.value_or(0));
  fields.tm_sec = static_cast<int>(components.second.value_or(0));
  fields.tm_isdst = -1;
  return platform::Date{static_cast<double>(std::mktime(&fields))};
}
