#pragma once
// A number of minutes as localized text, by style:
//   0: the number of hours, a decimal number with 1 or 2 fraction digits ("2.08");
//   1: "ShortInterval_HM" with hours and minutes, or "ShortInterval_M" with minutes under an hour;
//   2: the same with "MediumInterval_HM" / "MediumInterval_M";
//   3, 4: hours, minutes and seconds through an IntervalComponentsFormatter of style 0.
// The minutes are read as a number or a text answers floatValue.

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class IntervalFormatter {
 public:
  int style() const { return style_; }
  void setStyle(int style) { style_ = style; }

  // "" for a Null value; nullopt for a style outside 0 to 4.
  std::optional<std::string> stringForObjectValue(const platform::Value& minutes) const;

 private:
  int style_ = 0;
};
