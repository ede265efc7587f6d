#pragma once
// A number of hours as localized text: "TimeComponentHour_H" / "TimeComponentHours_H", or in
// style 3 the abbreviated "TimeComponentAbbrHour_H" / "TimeComponentAbbrHours_H" (the singular
// for 1), from the main bundle's strings table.

#include <cstdint>
#include <string>

class HoursFormatter {
 public:
  int style() const { return style_; }
  void setStyle(int style) { style_ = style; }

  std::string stringForObjectValue(std::int64_t hours) const;

 private:
  int style_ = 0;
};
