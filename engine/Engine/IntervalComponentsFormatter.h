#pragma once
// An interval given as date components (days, hours, minutes, seconds) as localized text: under a
// minute "TimeComponentsSubMinute_M" (with the text of 1 minute), under an hour "TimeComponents_M",
// with days "TimeComponents_MHD", else "TimeComponents_MH". The formats receive the minutes, hours
// and days texts of a MinutesFormatter, HoursFormatter and DaysFormatter of the same style, in that
// order. Absent components count as 0.

#include <string>

#include "engine/Engine/DateComponents.h"

class IntervalComponentsFormatter {
 public:
  int style() const { return style_; }
  void setStyle(int style) { style_ = style; }

  std::string stringForObjectValue(const DateComponents& components) const;

 private:
  int style_ = 0;
};
