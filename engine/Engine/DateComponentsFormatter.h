#pragma once
// Date components as text: the date the current (Gregorian, local time) calendar makes of them,
// written by one kept date formatter in the formatter's date and time styles (English forms:
// short "6/1/14" / "12:00 PM", medium "Jun 1, 2014" / "12:00:00 PM", long "June 1, 2014" /
// "12:00:00 PM GMT+02:00", full "Sunday, June 1, 2014" / the long time). Absent components are
// those of 1 January of the year 1, midnight.

#include <string>

#include "engine/Engine/DateComponents.h"
#include "platform/foundation/DateFormatter.h"

class DateComponentsFormatter {
 public:
  enum Style { NoStyle, ShortStyle, MediumStyle, LongStyle, FullStyle };

  DateComponentsFormatter();

  int style() const { return style_; }
  void setStyle(int style) { style_ = style; }
  Style dateStyle() const { return dateStyle_; }
  void setDateStyle(Style style);
  Style timeStyle() const { return timeStyle_; }
  void setTimeStyle(Style style);

  std::string stringForObjectValue(const DateComponents& components) const;

  // The date of the components in the local time zone, as seconds since 1970.
  static platform::Date dateFromComponents(const DateComponents& components);

 private:
  void updateFormat();

  int style_ = 0;
  Style dateStyle_ = NoStyle;
  Style timeStyle_ = NoStyle;
  platform::DateFormatter formatter_;
};
