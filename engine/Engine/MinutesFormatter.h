#pragma once
// A number of minutes as localized text: "TimeComponentMinute_M" / "TimeComponentMinutes_M", or in
// style 3 the abbreviated "TimeComponentAbbrMinute_M" / "TimeComponentAbbrMinutes_M" (the singular
// for 1), from the main bundle's strings table.

#include <cstdint>
#include <string>

class MinutesFormatter {
 public:
  int style() const { return style_; }
  void setStyle(int style) { style_ = style; }

  std::string stringForObjectValue(std::int64_t minutes) const;

 private:
  int style_ = 0;
};
