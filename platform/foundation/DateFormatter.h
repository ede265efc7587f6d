#pragma once
// Formats and parses dates with Unicode date-format patterns, as the platform's date formatter does,
// in the local time zone (or a fixed offset) with English names.
//
// Pattern fields (a run of one letter): y yy yyyy (year; "yy" two digits), M MM MMM MMMM MMMMM and L
// (month: number, "Jan", "January", "J"), d dd (day), H HH k kk (hour 0-23 / 1-24), h hh K KK
// (hour 1-12 / 0-11), m mm, s ss, S... (fraction of a second, truncated to the field's digits),
// a ("AM"/"PM"), E... (weekday: "Mon", "Monday", "M"), Z ZZ ZZZ ("+0100"), ZZZZ ("GMT+01:00"),
// ZZZZZ ("+01:00", "Z" at zero). Text between single quotes is literal ("''" is one quote); any
// other character, and a letter that is no field above, stands for itself.
//
// Parsing takes the whole text or fails. Fields the pattern lacks default to 1970-01-01 00:00:00;
// a parsed zone ("Z" fields) replaces the formatter's. Numeric fields followed at once by another
// numeric field take exactly their pattern's width ("yyyyMMdd"); elsewhere they take as many digits
// as are there. A two-digit "yy" year falls into the 100 years from 80 years before now. Names
// match without regard to case. Out-of-range values (a 13th month, the 30th of February) fail.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/Value.h"

namespace platform {

class DateFormatter {
 public:
  DateFormatter() = default;
  explicit DateFormatter(std::string format) : format_(std::move(format)) {}

  void setDateFormat(std::string format) { format_ = std::move(format); }
  const std::string& dateFormat() const { return format_; }

  // A fixed zone, as seconds east of GMT; nullopt (the default) is the local time zone.
  void setTimeZoneOffset(std::optional<int> secondsFromGMT) { zoneOffset_ = secondsFromGMT; }
  std::optional<int> timeZoneOffset() const { return zoneOffset_; }

  std::string stringFromDate(Date date) const;
  std::optional<Date> dateFromString(std::string_view text) const;

 private:
  std::string format_;
  std::optional<int> zoneOffset_;
};

}  // namespace platform
