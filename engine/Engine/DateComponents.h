#pragma once
// NSDateComponents as the interval formatters use them: each field absent (nullopt) unless set,
// where the platform has NSUndefinedDateComponent.

#include <optional>

struct DateComponents {
  std::optional<long> year, month, day, hour, minute, second;
};
