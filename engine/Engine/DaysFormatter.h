#pragma once
// A number of days as localized text: "TimeComponentDay_D" for 1, else "TimeComponentDays_D", from
// the main bundle's strings table, whatever the style.

#include <cstdint>
#include <string>

class DaysFormatter {
 public:
  int style() const { return style_; }
  void setStyle(int style) { style_ = style; }

  std::string stringForObjectValue(std::int64_t days) const;

 private:
  int style_ = 0;
};
